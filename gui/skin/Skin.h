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

    /** A skin is trusted for its signature, not its contents: what one load builds is bounded,
        and a skin past a bound is refused as a whole. Positions and sizes stay within what a
        screen shows, so JUCE's geometry never overflows. */
    static constexpr int maxLength = 16384;
    /** The decoded pixels of all the skin's images (128 MB as ARGB). */
    static constexpr juce::int64 maxTotalPixels = juce::int64 (1) << 25;
    /** Elements the factory is asked to build in one load, a list's rows and a mixer's
        columns counting as widgets, and includes expanded in one load. */
    static constexpr int maxWidgets = 2048;
    static constexpr int listRowHeight = 22;
    static constexpr int maxIncludes = 128;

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

    /** Reads a description and checks its version. Empties the name map and starts the load's
        widget and include counts afresh. An invalid tree on failure; a version mismatch also
        sets the error text. */
    [[nodiscard]] juce::ValueTree loadDescription (const juce::String& name);

    /** Sets id, version and application from a description's root. */
    void readHeader (const juce::ValueTree& root);

    /** Builds the widget for one element by its tag and registers it under its "name" unless
        that name is taken. Null when nothing was built (an unknown tag, silently), and null
        whenever the skin is refused: an element placed or sized beyond maxLength, too many
        widgets or includes, or a refusal while its children were built. */
    [[nodiscard]] std::unique_ptr<juce::Component> createComponent (const juce::ValueTree& element);

    /** The first "Panel" of another description of the skin, for an include: each description
        is read and parsed once per load however often it is included. Invalid when missing. */
    [[nodiscard]] juce::ValueTree findIncludedPanel (const juce::String& descriptionName);

    /** A font of height 14 on the typeface of that font resource, made once; the default font
        when the skin has no such resource or it is no font. */
    [[nodiscard]] juce::Font getTypeface (const juce::String& name);

    /** The widget first registered under that name; null when none. */
    [[nodiscard]] juce::Component* findComponentByName (const juce::String& name) const;

    /** Refuses the skin: the first reason becomes the error text, the name map is emptied and
        nothing more is built until the next loadDescription. */
    void refuse (const juce::String& reason);
    [[nodiscard]] bool isRefused() const noexcept  { return refused; }

    /** What the skin has used of its bounds: decoded image pixels, and the elements built and
        includes expanded by the last load. */
    [[nodiscard]] juce::int64 getImagePixels() const noexcept  { return imagePixels; }
    [[nodiscard]] int getWidgetCount() const noexcept          { return widgetsAsked; }
    [[nodiscard]] int getIncludeCount() const noexcept         { return includesExpanded; }

    /** Takes an image's pixels from the skin's total; refuses the skin and answers false when
        they do not fit. */
    [[nodiscard]] bool takeImagePixels (juce::int64 pixels, const juce::String& imageName);

    [[nodiscard]] ParameterManager& getParameterManager() const noexcept { return parameterManager; }
    [[nodiscard]] const juce::String& getErrorText() const noexcept      { return errorText; }
    [[nodiscard]] const juce::String& getApplication() const noexcept    { return application; }
    [[nodiscard]] int getDescriptionVersion() const noexcept             { return descriptionVersion; }
    [[nodiscard]] const juce::Uuid& getDescriptionId() const noexcept    { return descriptionId; }

    /**
        Marks a description as being built for as long as it lives, so that includes neither
        run in a cycle nor nest without end. Refused (isAllowed false) when the description is
        already being built or the nesting is too deep; past maxIncludes in one load the
        whole skin is refused.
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
    std::unordered_map<juce::String, juce::ValueTree> includedPanels;
    bool refused = false;
    int widgetsAsked = 0;
    int includesExpanded = 0;
    juce::int64 imagePixels = 0;
};

/** The first "Panel" child of a description's root; invalid when there is none. */
[[nodiscard]] juce::ValueTree findPanelDescription (const juce::ValueTree& root);
