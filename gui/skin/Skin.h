#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <unordered_map>
#include <vector>

class ParameterManager;

/**
    The bundle an editor's face is built from: GUI descriptions, images and fonts, handed out by
    name. Every widget constructor receives the skin; it builds widgets through its factory
    (createComponent) and remembers each under its description name, the first registered name
    winning, so the editor can find its reserved controls.

    A skin is built on the skin-loading thread under the message-manager lock and afterwards used
    on the message thread only; it has no lock of its own and serves one load.
*/
class Skin
{
public:
    /** The description version this code reads, as "gui_ver" must spell it in hexadecimal. */
    static constexpr const char* guiVersionText = "1.1.1";

    /** Included descriptions nest at most this deep. */
    static constexpr int maxIncludeDepth = 8;

    explicit Skin (ParameterManager& parameterManager);
    virtual ~Skin();

    Skin (const Skin&) = delete;
    Skin& operator= (const Skin&) = delete;

    /** The image of that resource, decoded once; null when missing or not a readable image. */
    [[nodiscard]] virtual juce::Image getImage (const juce::String& name) = 0;
    /** Whether a resource of that name exists, letter case ignored. */
    [[nodiscard]] virtual bool hasResource (const juce::String& name) = 0;
    /** The whole resource as text; empty when missing. */
    [[nodiscard]] virtual juce::String getResourceText (const juce::String& name) = 0;
    /** A description by entry name (the first one for an empty name); invalid on failure. */
    [[nodiscard]] virtual juce::ValueTree readDescription (const juce::String& name) = 0;
    /** Appends the resource's bytes to the block; leaves it alone when missing. */
    virtual void readResource (const juce::String& name, juce::MemoryBlock& dest) = 0;
    /** Called for every widget the factory built. */
    virtual void componentCreated (juce::Component*) {}

    /** Reads a description and checks its version. Empties the name map first. An invalid tree
        on failure; a version mismatch also sets the error text. */
    [[nodiscard]] juce::ValueTree loadDescription (const juce::String& name);

    /** Sets id, version and application from a description's root. */
    void readHeader (const juce::ValueTree& root);

    /** Builds the widget for one element by its tag and registers it under its "name" unless
        that name is taken. Null when nothing was built (an unknown tag, silently). */
    [[nodiscard]] std::unique_ptr<juce::Component> createComponent (const juce::ValueTree& element);

    /** A font of height 14 on the typeface of that font resource, made once; the default font
        when the skin has no such resource or it is no font. */
    [[nodiscard]] juce::Font getTypeface (const juce::String& name);

    /** The widget first registered under that name; null when none. */
    [[nodiscard]] juce::Component* findComponentByName (const juce::String& name) const;

    [[nodiscard]] ParameterManager& getParameterManager() const noexcept { return parameterManager; }
    [[nodiscard]] const juce::String& getErrorText() const noexcept      { return errorText; }
    [[nodiscard]] const juce::String& getApplication() const noexcept    { return application; }
    [[nodiscard]] int getDescriptionVersion() const noexcept             { return descriptionVersion; }
    [[nodiscard]] const juce::Uuid& getDescriptionId() const noexcept    { return descriptionId; }

    /**
        Marks a description as being built for as long as it lives, so that includes neither
        run in a cycle nor nest without end. Refused (isAllowed false) when the description is
        already being built or the nesting is too deep.
    */
    class IncludeScope
    {
    public:
        IncludeScope (Skin& skin, const juce::String& descriptionName);
        ~IncludeScope();

        [[nodiscard]] bool isAllowed() const noexcept { return allowed; }

    private:
        Skin& skin;
        bool allowed = false;

        JUCE_DECLARE_NON_COPYABLE (IncludeScope)
    };

protected:
    /** A typeface made from that font resource; null when it is no font. */
    [[nodiscard]] virtual juce::Typeface::Ptr makeTypeface (const juce::String& name);

    /** The entry name of the description last read, which no include may pull in again. */
    void setRootDescriptionName (const juce::String& name) { rootDescriptionName = name; }

private:
    ParameterManager& parameterManager;
    std::unordered_map<juce::String, juce::Component*> nameMap;
    std::vector<std::pair<juce::String, juce::Typeface::Ptr>> typefaces;
    juce::String errorText;
    juce::String application;
    int descriptionVersion = 0;
    juce::Uuid descriptionId;
    juce::String rootDescriptionName;
    juce::StringArray includesBeingBuilt;
};

/** The first "Panel" child of a description's root; invalid when there is none. */
[[nodiscard]] juce::ValueTree findPanelDescription (const juce::ValueTree& root);
