#pragma once

#include "browser/FilterComp.h"
#include "browser/UserFilterFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The browser's tag filter pane. It shows every known tag group (the factory's, the user's own
    and, as the browser adds them, tags found in the content), lets the user switch tags on and
    off and choose Any or All per group, and turns that choice into the "State" design the
    browser's search uses.

    It keeps the user's own groups in the user filter file, written whenever the browser hands
    it a changed group model (setShownDesign); switching tags never writes the file. Message
    thread only.
*/
class FiltersEditor : public juce::Component
{
public:
    static constexpr const char* stateType = "FiltersEditor";
    static constexpr const char* stateDesignName = "State";

    explicit FiltersEditor (const juce::File& userFilterFile);
    ~FiltersEditor() override;

    /** Near the end of every loadUserFilter: the browser takes filterComp.model as its groups. */
    std::function<void()> onUserFilterLoaded;
    /** The search filter changed: the "State" design or the active flag. */
    std::function<void()> onFilterChanged;
    /** setShownDesign could not write the user filter file, for the reason given (empty when
        that is not known): the groups shown before were kept. */
    std::function<void (const juce::File& file, const juce::String& reason)> onSaveFailed;
    /** setShownDesign wrote the user filter file, but could not back up the old one (see
        UserFilterFile): that was kept aside as keptAs. */
    std::function<void (const juce::File& file, const juce::File& keptAs)> onOldFileKeptAside;
    /** setShownDesign left the user filter file unwritten, as it holds no filter that can be read
        (see UserFilterFile): the user's groups are not saved until it is mended or removed. Told
        at the first change that has user groups to save after each read of the file. */
    std::function<void (const juce::File& file)> onUnusableFileKept;

    FilterComp filterComp;

    /** The factory's groups, which the user cannot edit; reloads the user filter over them. */
    void setFactoryDesign (const FilterDesign& design);

    /** The browser's new group model: saved as the user's groups, then shown with the switched-on
        tags that still exist. When the write fails, the groups shown before stay (they are what
        the file holds) and onSaveFailed is told; nothing is written again. */
    void setShownDesign (const FilterDesign& design);

    void setWidth (int newWidth);

    /** The "State" design while active, else an empty design. */
    [[nodiscard]] FilterDesign getFilterDesign() const;
    void setActive (bool shouldBeActive);
    [[nodiscard]] bool isActive() const noexcept  { return active; }

    /** The view state: "FiltersEditor" with "active" and the "State" filter. */
    [[nodiscard]] juce::ValueTree getState() const;
    void setState (const juce::ValueTree& tree);

    void loadUserFilter();
    /** False when the file was not written (see UserFilterFile). */
    bool saveUserFilter();

    void applyState (FilterDesign design);
    void refreshTagStates();
    void showTagGroups();
    /** Takes the switched-on tags and Any/All choices from filterComp as the new "State". */
    void stateFromTags();

    [[nodiscard]] const FilterDesign& getFactoryDesign() const noexcept  { return factoryDesign; }
    [[nodiscard]] const FilterDesign& getUserDesign() const noexcept     { return userDesign; }
    [[nodiscard]] const FilterDesign& getShownDesign() const noexcept    { return shownDesign; }
    [[nodiscard]] const FilterDesign& getStateDesign() const noexcept    { return stateDesign; }
    [[nodiscard]] const UserFilterFile& getUserFilterFile() const noexcept { return userFilter; }

    void childBoundsChanged (juce::Component* child) override;

private:
    FilterDesign factoryDesign, userDesign, shownDesign, stateDesign;
    UserFilterFile userFilter;
    int width = 0;
    bool active = true;
    bool toldUnusableFile = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiltersEditor)
};
