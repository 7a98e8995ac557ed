/*
 * Tests the preset-name display built from a skin. It shows a string parameter's text, reports
 * name clicks and previous/next arrow clicks to listeners as action numbers, and opens a
 * right-click menu of the actions its mask enables. It also ensures that a menu which outlives the
 * display reports nothing. DisplayRig builds a skin package around one display over its own
 * parameter set, and Heard gathers listener reports into one text. itemsOf and pressDirectly let
 * the menu be inspected and opened without the window system's pointer routing. The action numbers
 * are bits: 1 for the previous arrow, 2 for the next arrow, 4 for a name click, and 8, 16, 32 and
 * 64 for the Save, Init, Reload and Set Name menu entries.
 */
#include "framework/core/DeferredUpdater.h"
#include "framework/parameters/ParameterManager.h"
#include "gui/ScaledGui.h"
#include "gui/widgets/PresetNameDisplay.h"
#include "tests/gui/DesktopMouse.h"
#include "tests/gui/FallbackFaces.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/SkinFixtures.h"

#include <cstring>
#include <string>

using namespace skin_fixtures;

namespace
{
    // Preset is the string parameter the display binds to; Level is a float that the display
    // refuses.
    const char* const nameParameters = R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginParameters application="PresetBarTest">
  <param index="0" name="Preset" type="string" value="Warm Tape"/>
  <param index="1" name="Level" type="float" min="0" max="1" value="0"/>
</PluginParameters>)";

    struct NameParameters : ParameterManager
    {
        // Loading the table in the constructor makes both parameters exist before any skin binds
        // to them.
        NameParameters() : ParameterManager (nameParameters, (int) std::strlen (nameParameters))  { loadParameterTable(); }
    };

    /** A display named "D" at (10, 10) in a 400 x 100 panel. */
    struct DisplayRig
    {
        // The attributes are spliced into the display element, so each test sets its size,
        // parameter and colours there.
        explicit DisplayRig (const juce::String& attributes)
            : test (layoutText ("", "<PluginEditor><Panel name=\"Root\" w=\"400\" h=\"100\" bkgCol=\"FF404040\"><controls>"
                                    "<PresetNameDisplay name=\"D\" x=\"10\" y=\"10\" " + attributes + "/></controls></Panel></PluginEditor>"))
        {
            // Replaces the skin that TestSkin made with one over this rig's parameters, before
            // buildRoot runs, so the display binds to this rig's Preset.
            test.skin = std::make_unique<PackageSkin> (parameters, test.file, package_fixtures::signingKeys().publicKey);
            root = test.buildRoot();
            // The display is looked up by its name "D"; the result is null when the element did
            // not make a PresetNameDisplay.
            display = dynamic_cast<PresetNameDisplay*> (test.skin->findComponentByName ("D"));
            EXPECT_NE (display, nullptr);
        }

        // parameters is declared before test, so it is built first and destroyed after the skin
        // that refers to it.
        NameParameters parameters;
        TestSkin test;
        std::unique_ptr<juce::Component> root;
        PresetNameDisplay* display = nullptr;
    };

    /** Writes what it hears into a shared text, as "name:action". */
    struct Heard : PresetNameDisplay::Listener
    {
        Heard (std::string& textToUse, std::string nameToUse) : text (textToUse), name (std::move (nameToUse)) {}

        void presetNameAction (PresetNameDisplay* display, int action) override
        {
            // Reports are joined with one space, so two calls read as "E2:2 E1:2".
            text += (text.empty() ? "" : " ") + name + ":" + std::to_string (action);

            if (onAction)
                onAction (display);
        }

        std::string& text;
        std::string name;
        std::function<void (PresetNameDisplay*)> onAction;
    };

    // Flattens a menu into "text=id" strings, with a separator as "-", so whole menus compare as
    // one list.
    juce::StringArray itemsOf (const juce::PopupMenu& menu)
    {
        juce::StringArray items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.add (it.getItem().isSeparator ? "-" : it.getItem().text + "=" + juce::String (it.getItem().itemID));

        return items;
    }

    using gui_test::findMenuWindow;

    /** A press handed straight to the component, so a menu it opens does not depend on how the
        window system routes the pointer. */
    void pressDirectly (juce::Component& component, juce::ModifierKeys mods)
    {
        // Both event times are now and the click count is 1; the point (10, 10) lies inside each
        // display the tests press.
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e { juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f }, mods,
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                   juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                   juce::MouseInputSource::defaultTiltY, &component, &component, now, { 10.0f, 10.0f },
                                   now, 1, false };
        // Calls mouseDown itself, so no hit-testing or peer is involved.
        component.mouseDown (e);
    }

    const juce::ModifierKeys rightButton (juce::ModifierKeys::rightButtonModifier);

    using Mouse = gui_test::DesktopMouse;
}

TEST (PresetNameDisplay, ShowsItsStringParameterAndReportsANameClick)
{
    DisplayRig rig (R"(w="200" h="20" param="Preset")");
    ASSERT_NE (rig.display, nullptr);
    EXPECT_EQ (rig.display->getText(), "Warm Tape");
    // Without showPrevNext there are no arrows, and the mask holds only the name click, 4.
    EXPECT_EQ (rig.display->getPreviousArrow(), nullptr);
    EXPECT_EQ (rig.display->actionMask, 4);

    std::string text;
    Heard heard (text, "E");
    rig.display->addListener (&heard);

    Mouse mouse (*rig.root);
    const auto middle = mouse.at (*rig.display, { 100, 10 });
    // Only the plain click reports; the shift and right clicks leave the text at "E:4".
    mouse.click (middle);
    mouse.click (middle, Mouse::shift);
    mouse.click (middle, Mouse::right);
    EXPECT_EQ (text, "E:4");
    EXPECT_EQ (findMenuWindow(), nullptr) << "a menu without entries is not shown";

    // Only a string parameter binds.
    DisplayRig other (R"(param="Level")");
    // Level is a float, so binding fails and the text stays empty.
    EXPECT_FALSE (other.display->isBound());
    EXPECT_EQ (other.display->getText(), "");
}

TEST (PresetNameDisplay, ArrowsSitAtTheRightEndAndShowOnHover)
{
    DisplayRig rig (R"(w="300" h="20" param="Preset" showPrevNext="1" bkgCol="FF202020")");
    ASSERT_NE (rig.display, nullptr);
    // With arrows the mask is 7: previous 1, next 2 and name 4.
    EXPECT_EQ (rig.display->actionMask, 7);

    auto* previous = rig.display->getPreviousArrow();
    auto* next = rig.display->getNextArrow();
    ASSERT_NE (previous, nullptr);
    ASSERT_NE (next, nullptr);
    // Next sits flush right, at 300 - 17 = 283 and y 1 within the 20-pixel height. Previous is 18
    // pixels further left at 265, leaving one pixel between them.
    EXPECT_EQ (next->getBounds(), juce::Rectangle<int> (283, 1, 17, 17));
    EXPECT_EQ (previous->getBounds(), juce::Rectangle<int> (265, 1, 17, 17));
    // The arrows stay hidden until hover, and the text area meanwhile spans the full 300.
    EXPECT_FALSE (previous->isVisible());
    EXPECT_FLOAT_EQ (rig.display->getTextArea().getRight(), 300.0f);

    std::string text;
    Heard first (text, "E1"), second (text, "E2");
    rig.display->addListener (&first);
    rig.display->addListener (&second);
    // The second add of first and the nullptr are ignored, so a click reaches each real listener
    // once.
    rig.display->addListener (&first);
    rig.display->addListener (nullptr);

    int previousAlt = 0;
    rig.display->onPreviousArrowAltClick = [&previousAlt] { ++previousAlt; };

    Mouse mouse (*rig.root);
    mouse.move (mouse.at (*rig.display, { 100, 10 }));
    EXPECT_TRUE (previous->isVisible());
    EXPECT_TRUE (next->isVisible());
    // Shown arrows take their space from the right end of the text area.
    EXPECT_FLOAT_EQ (rig.display->getTextArea().getRight(), 260.75f);

    // Onto an arrow and back: the arrows stay while the pointer is over the display.
    mouse.move (mouse.at (*next, { 8, 8 }));
    EXPECT_TRUE (next->isVisible());

    mouse.click (mouse.at (*next, { 8, 8 }));
    // Next is action 2, and the listener added later hears it first.
    EXPECT_EQ (text, "E2:2 E1:2");

    text.clear();
    mouse.click (mouse.at (*previous, { 8, 8 }), Mouse::right);
    mouse.click (mouse.at (*previous, { 8, 8 }), Mouse::shift);
    // Right and shift clicks on previous go only to onPreviousArrowAltClick, once each, and no
    // listener hears them.
    EXPECT_EQ (previousAlt, 2);
    EXPECT_EQ (text, "");

    // Alternative clicks without a callback set do nothing.
    mouse.click (mouse.at (*next, { 8, 8 }), Mouse::right);
    EXPECT_EQ (text, "");

    // A listener may remove another during the call: that one is not called any more.
    second.onAction = [&first] (PresetNameDisplay* d) { d->removeListener (&first); };
    mouse.click (mouse.at (*previous, { 8, 8 }));
    // second runs first and removes first, so first is not called: the text is only "E2:1", as
    // previous is action 1.
    EXPECT_EQ (text, "E2:1");

    // Leaving the display hides the arrows and gives the text area its full width back.
    mouse.move (mouse.at (*rig.root, { 390, 90 }));
    EXPECT_FALSE (previous->isVisible());
    EXPECT_FLOAT_EQ (rig.display->getTextArea().getRight(), 300.0f);
}

TEST (PresetNameDisplay, ArrowColours)
{
    // Each row gives a background, a shadow colour and the arrow colour arrowColourFor is expected
    // to return. Every expected result is opaque, and an opaque shadow comes back unchanged, even
    // over a tinted background.
    const struct { juce::uint32 background, shadow, arrow; } cases[] {
        { 0x00000000, 0x80FF0000, 0xFF7F0000 },
        { 0xFF202020, 0x00000000, 0xFF1F1F1F },
        { 0x00000000, 0x00FFFFFF, 0xFF000000 },
        { 0x00000000, 0xFF123456, 0xFF123456 },
        { 0x80102030, 0xFF00FF00, 0xFF00FF00 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetNameDisplay::arrowColourFor (juce::Colour (c.background), juce::Colour (c.shadow)).getARGB(), c.arrow)
            << std::hex << c.background << " " << c.shadow;

    // The arrows take that colour, and the arrow picture the text colour.
    DisplayRig rig (R"(w="300" h="20" showPrevNext="1" bkgCol="00000000" shdCol="80FF0000" txtCol="FF00FF00")");
    auto* next = rig.display->getNextArrow();
    ASSERT_NE (next, nullptr);
    // The first row's inputs give the arrow's background colour id.
    EXPECT_EQ (next->findColour (TextDisplay::displayBackgroundColourId).getARGB(), 0xFF7F0000u);
    next->setVisible (true);
    const auto image = render (*next);
    // Pixel (1, 1) shows that background, and pixel (6, 8) shows the arrow picture in the text
    // colour.
    EXPECT_TRUE (gui_test::near (image.getPixelAt (1, 1), juce::Colour (0xFF7F0000u)));
    EXPECT_TRUE (gui_test::near (image.getPixelAt (6, 8), juce::Colour (0xFF00FF00u)));
}

TEST (PresetNameDisplay, TheMenuOffersWhatTheOwnerEnabledAndReportsTheChoice)
{
    GUI_TEST_NEEDS_DISPLAY();
    DisplayRig rig (R"(w="300" h="20" param="Preset")");
    auto& display = *rig.display;

    // Menu items follow the set bits other than the name click, 4. Bits 16, 32 and 64 add Init,
    // Reload, then a separator and Set Name; bit 8 puts Save first. Each item's id equals its
    // action bit.
    const struct { int mask; juce::StringArray items; } menus[] {
        { 4, {} },
        { 4 | 16 | 32 | 64, { "Init=16", "Reload=32", "-", "Set Name=64" } },
        { 8 | 16 | 32, { "Save=8", "Init=16", "Reload=32" } },
    };

    for (const auto& m : menus)
    {
        display.actionMask = m.mask;
        EXPECT_EQ (itemsOf (display.createActionMenu()), m.items) << m.mask;
    }

    std::string text;
    Heard heard (text, "E");
    display.addListener (&heard);
    display.actionMask = 4 | 16 | 32 | 64;

    Mouse mouse (*rig.root);
    // A right press opens the menu, with Init, Reload and Set Name enabled.
    pressDirectly (display, rightButton);
    auto* menu = findMenuWindow();
    ASSERT_NE (menu, nullptr);

    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    // The two downs and return choose Reload, which is reported as 32 once messages are pumped.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    gui_test::pumpMessages();
    EXPECT_EQ (text, "E:32");

    // Dismissed: nobody hears anything.
    display.createMenuCallback (nullptr) (0);
    EXPECT_EQ (text, "E:32");
}

TEST (PresetNameDisplay, AMenuOutlivingItsDisplayDoesNothing)
{
    GUI_TEST_NEEDS_DISPLAY();
    DisplayRig rig (R"(w="300" h="20" param="Preset")");
    std::string text;
    Heard heard (text, "E");
    rig.display->addListener (&heard);
    // The Reload bit gives the menu an entry to open with.
    rig.display->actionMask |= PresetNameDisplay::reloadAction;

    // The callback is made while the display lives, with a throwaway target that stays alive.
    auto callback = rig.display->createMenuCallback (std::make_shared<juce::Component>());

    Mouse mouse (*rig.root);
    pressDirectly (*rig.display, rightButton);

    // A skin change deletes the display while its menu is open; the answers come later.
    rig.root.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    gui_test::pumpMessages();
    // Calling the callback with Reload after the display is gone reaches no listener.
    callback (PresetNameDisplay::reloadAction);
    EXPECT_EQ (text, "");
}

TEST (PresetNameDisplay, TheMenuTargetFollowsTheScaleAndLivesUntilTheMenuAnswered)
{
    GUI_TEST_NEEDS_DISPLAY();
    struct ScaledHost : juce::Component, ScaledGui
    {
        // A host drawn at scale 2, which the target's transform below must match.
        ScaledHost() : ScaledGui (2.0f)  { setSize (800, 200); }
    };

    DisplayRig rig (R"(w="300" h="20" param="Preset")");
    rig.display->actionMask |= PresetNameDisplay::saveAction;

    ScaledHost host;
    host.addAndMakeVisible (*rig.root);
    Mouse mouse (host);
    pressDirectly (*rig.display, rightButton);
    ASSERT_NE (findMenuWindow(), nullptr);

    // The stand-in target covers the display's area of the host, drawn at the host's scale.
    ASSERT_EQ (host.getNumChildComponents(), 2);
    auto* target = host.getChildComponent (1);
    EXPECT_EQ (target->getTransform(), juce::AffineTransform::scale (2.0f));
    // The target's bounds match the display's 300 x 20 at (10, 10).
    EXPECT_EQ (target->getBoundsInParent(), juce::Rectangle<int> (10, 10, 300, 20));

    // The display goes first; the target stays until the menu's answer has come.
    rig.root.reset();
    // Deleting the display leaves the target in the host.
    EXPECT_EQ (host.getNumChildComponents(), 1);
    juce::PopupMenu::dismissAllActiveMenus();
    gui_test::pumpMessages();
    // Once the menu is dismissed and its answer is delivered, the target is removed too.
    EXPECT_EQ (host.getNumChildComponents(), 0);
}

TEST (PresetNameDisplay, ANameInAScriptTheFaceLacksIsDrawnWithRealGlyphs)
{
    SKIP_WITHOUT_CJK_FACE();
    // As in the editor, fonts the skin doesn't carry resolve through the framework's look-and-feel.
    juce::SharedResourcePointer<DefaultLookAndFeelScope> scope;
    DisplayRig rig (R"(w="300" h="20" param="Preset")");
    ASSERT_NE (rig.display, nullptr);

    const auto shows = [&rig] (const juce::String& name)
    {
        // Sets Preset, index 0 in the table, from text, then delivers the deferred update so the
        // display has the new name before it is checked.
        rig.parameters.setParameterFromText (0, name);
        DeferredUpdater::deliverAllPending();
        EXPECT_EQ (rig.display->getText(), name);
    };

    EXPECT_TRUE (fallback_faces::drawsIdeographsApart (*rig.display, shows));
}
