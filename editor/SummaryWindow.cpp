/*
 * Builds the table of automatable parameters and draws it. The window merges the plugin's host
 * automation map and its MIDI controller list into one entry per parameter name, sorts the
 * entries, and keeps them in an array that the container and its list read through references. The
 * list lays entries out down each column before moving one column right, and the container sizes
 * the list so the viewport scrolls sideways across those columns. The list paints straight from
 * the shared array, so filling it after construction needs no further notice.
 */
#include "editor/SummaryWindow.h"

#include "framework/core/BasePlugin.h"
#include "framework/parameters/MidiControl.h"
#include "gui/DefaultLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace
{
    const juce::Identifier paramAttribute { "param" };
    const juce::Identifier indexAttribute { "index" };
    const juce::Identifier ccAttribute { "CC" };

    // Colour indices passed to the shared theme's getColour, for the column separators, the
    // rounded background and the text.
    constexpr int separatorColour = 31;
    constexpr int backgroundColour = 26;
    constexpr int textColour = 0;
}

//==============================================================================
HostAutomationWindow::Container::List::List (const juce::Array<Entry>& entriesToShow)
    : entries (entriesToShow)
{
}

HostAutomationWindow::Container::List::~List() = default;

void HostAutomationWindow::Container::List::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.setColour (theme->getColour (separatorColour));

    // One-pixel separators at each column boundary after the first, e.g. at 300 and 600 for a list
    // 900 wide.
    for (int x = columnWidth; x < w; x += columnWidth)
        g.fillRect (x, 0, 1, h);

    auto font = juce::Font (14.5f);

    // Keeps the plain 14.5 font when the look-and-feel is of another class.
    if (auto* laf = dynamic_cast<DefaultLookAndFeel*> (&getLookAndFeel()))
        font = laf->getRegularFont().withHeight (14.5f);

    g.setFont (font);
    g.setColour (theme->getColour (textColour));

    const auto rows = rowsFor (h);

    for (int i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries.getReference (i);
        // Entries fill a column top to bottom first: a height of 100 gives 5 rows, so entry 7
        // lands in column 1 (x 300) at row 2 (y 40).
        const auto x0 = columnWidth * (i / rows);
        const auto y = rowHeight * (i % rows);
        const auto left = juce::Justification::centredLeft;

        g.drawText (entry.name, x0 + 5, y, 195, rowHeight, left, false);

        // -1 marks a missing slot or controller, so that cell stays blank.
        if (entry.hostSlot != -1)
            g.drawText ("ID:" + juce::String (entry.hostSlot), x0 + 200, y, 50, rowHeight, left, false);

        if (entry.controller != -1)
            g.drawText ("CC:" + juce::String (entry.controller), x0 + 250, y, 50, rowHeight, left, false);
    }
}

//==============================================================================
HostAutomationWindow::Container::Container (const juce::Array<Entry>& entriesToShow)
    : entries (entriesToShow),
      list (entriesToShow)
{
    viewport.setScrollBarsShown (false, true, false, false);
    viewport.setWantsKeyboardFocus (false);
    viewport.setViewedComponent (&list, false);
    addAndMakeVisible (viewport);
}

HostAutomationWindow::Container::~Container() = default;

void HostAutomationWindow::Container::paint (juce::Graphics& g)
{
    // Drawn at half alpha while the container is disabled.
    g.setColour (theme->getColour (backgroundColour).withAlpha (isEnabled() ? (juce::uint8) 255 : (juce::uint8) 128));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
}

void HostAutomationWindow::Container::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    viewport.setBounds (5, 5, juce::jmax (juce::jmax (w - 5, 0) - 5, 0), juce::jmax (h - 5, 0));

    const auto rows = rowsFor (viewport.getHeight());
    // Enough columns for every entry: 12 entries over 5 rows make 3 columns, so the list is 900
    // wide and scrolls when the viewport is narrower.
    const auto columns = (int) std::ceil ((float) entries.size() / (float) rows);
    list.setBounds (viewport.getX(), viewport.getY(), juce::jmax (columns * columnWidth, 0), viewport.getHeight());
}

//==============================================================================
HostAutomationWindow::HostAutomationWindow (BasePlugin& pluginToList)
    : plugin (pluginToList)
{
    addAndMakeVisible (container);
    fillEntries();
}

HostAutomationWindow::~HostAutomationWindow() = default;

void HostAutomationWindow::resized()
{
    WindowComponent::resized();
    container.setBounds (getContentArea());
}

void HostAutomationWindow::fillEntries()
{
    juce::HashMap<juce::String, Entry> byName;

    if (plugin.hasHostAutomationMap())
        for (const auto& slot : plugin.createHostAutomationMap())
        {
            const auto name = slot[paramAttribute].toString();
            // The parameter name is the key; a later slot with the same name replaces the earlier
            // one.
            byName.set (name, { name, (int) slot[indexAttribute], -1 });
        }

    if (const auto controllers = plugin.getMidiControl().createXml())
        for (const auto* child : controllers->getChildIterator())
        {
            const auto name = child->getStringAttribute (paramAttribute);
            const auto controller = child->getIntAttribute (ccAttribute);

            // A name that already has a slot keeps it and gains the controller; any other name
            // gets an entry with only a controller. A name listed twice keeps its last controller.
            if (byName.contains (name))
            {
                auto entry = byName[name];
                entry.controller = controller;
                byName.set (name, entry);
            }
            else
            {
                byName.set (name, { name, -1, controller });
            }
        }

    for (juce::HashMap<juce::String, Entry>::Iterator i (byName); i.next();)
        entries.add (i.getValue());

    // HashMap order is unspecified, so the sort fixes it: entries with a slot come first, ordered
    // by slot number, then the rest by controller and then name. Slot 3, slot 1 and an unslotted
    // CC 7 come out as slot 1, slot 3, CC 7.
    std::sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b)
    {
        const auto aSlot = a.hostSlot != -1;
        const auto bSlot = b.hostSlot != -1;

        if (aSlot != bSlot)
            return aSlot;

        if (aSlot)
            return a.hostSlot < b.hostSlot;

        if (a.controller != b.controller)
            return a.controller < b.controller;

        return a.name < b.name;
    });
}
