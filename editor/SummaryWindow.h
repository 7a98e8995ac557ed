#pragma once

#include "gui/GlobalGuiTheme.h"
#include "gui/windows/WindowComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class BasePlugin;

/**
    Lists every parameter that has a host automation slot or a MIDI controller: its name, its
    slot ("ID:") and its controller ("CC:"), in 300-pixel columns of 20-pixel rows that scroll
    sideways. Read once, when built; the owner titles, sizes and deletes it.
*/
class HostAutomationWindow : public WindowComponent
{
public:
    static constexpr int columnWidth = 300;
    static constexpr int rowHeight = 20;

    struct Entry
    {
        juce::String name;
        int hostSlot = -1;
        int controller = -1;
    };

    class Container : public juce::Component
    {
    public:
        class List : public juce::Component
        {
        public:
            explicit List (const juce::Array<Entry>& entries);
            ~List() override;
            void paint (juce::Graphics& g) override;

        private:
            juce::SharedResourcePointer<GlobalGuiTheme> theme;
            const juce::Array<Entry>& entries;
        };

        explicit Container (const juce::Array<Entry>& entries);
        ~Container() override;
        void paint (juce::Graphics& g) override;
        void resized() override;

        [[nodiscard]] juce::Viewport& getViewport() noexcept  { return viewport; }
        [[nodiscard]] List& getList() noexcept                { return list; }

    private:
        juce::SharedResourcePointer<GlobalGuiTheme> theme;
        const juce::Array<Entry>& entries;
        juce::Viewport viewport;
        List list;
    };

    explicit HostAutomationWindow (BasePlugin& plugin);
    ~HostAutomationWindow() override;

    void resized() override;

    /** The rows the height holds; at least one, so a tiny window still lays its entries out. */
    [[nodiscard]] static int rowsFor (int height) noexcept  { return juce::jmax (1, height / rowHeight); }

    [[nodiscard]] const juce::Array<Entry>& getEntries() const noexcept  { return entries; }
    [[nodiscard]] Container& getContainer() noexcept                     { return container; }

private:
    void fillEntries();

    BasePlugin& plugin;
    juce::Array<Entry> entries;
    Container container { entries };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostAutomationWindow)
};
