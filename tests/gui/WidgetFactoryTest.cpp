/*
 * Builds small skin layouts through TestSkin and checks what comes out of them: exact tag
 * matching, which component a name lookup returns, how a panel gets its size, and how Include
 * builds another description's first panel but stops on missing, broken, cyclic or too deep
 * sources. It also checks how controller listeners spread and which attributes the standard
 * builders read. Each test writes the layout as XML text, calls buildRoot and then queries the
 * skin with findComponentByName.
 */
#include "gui/CheckBox.h"
#include "gui/skin/Include.h"
#include "gui/skin/Panel.h"
#include "gui/widgets/ImgKeyboard.h"
#include "gui/widgets/TextDisplay.h"
#include "tests/gui/SkinFixtures.h"

using namespace skin_fixtures;

namespace
{
    // Wraps the control XML in a PluginEditor whose root Panel is named Root; passing other panel
    // attributes replaces the default 300 x 200 size.
    juce::String editorWith (const juce::String& controls, const juce::String& panelAttributes = "w=\"300\" h=\"200\"")
    {
        return "<PluginEditor><Panel name=\"Root\" " + panelAttributes + "><controls>" + controls
             + "</controls></Panel></PluginEditor>";
    }

    // Counts controllerChanged calls, but the tests here only ask whether it was registered,
    // through hasListener.
    struct CountingListener : public ParameterController::Listener
    {
        void controllerChanged (ParameterController*) override { ++calls; }
        int calls = 0;
    };
}

TEST (WidgetFactory, TagsMatchExactlyAndUnknownOnesBuildNothing)
{
    // Tags are case-sensitive: the lowercase imgkeyboard and the unknown Gizmo build nothing, so
    // only A and D become widgets, which gives a count of 2.
    TestSkin test (layoutText ("", editorWith ("<ImgKeyboard name=\"A\" w=\"10\" h=\"10\"/>"
                                               "<imgkeyboard name=\"B\" w=\"10\" h=\"10\"/>"
                                               "<Gizmo name=\"C\"/>"
                                               "<Label name=\"D\" text=\"Hi\" w=\"40\" h=\"12\"/>")));
    auto root = test.buildRoot();
    ASSERT_NE (root, nullptr);

    auto* panel = dynamic_cast<Panel*> (root.get());
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getNumWidgets(), 2);
    EXPECT_NE (dynamic_cast<ImgKeyboard*> (test.skin->findComponentByName ("A")), nullptr);
    EXPECT_EQ (test.skin->findComponentByName ("B"), nullptr);
    EXPECT_EQ (test.skin->findComponentByName ("C"), nullptr);

    auto* label = dynamic_cast<juce::Label*> (test.skin->findComponentByName ("D"));
    // A label without a justification attribute keeps the justification of a freshly constructed
    // juce::Label.
    EXPECT_EQ (label->getJustificationType(), juce::Label().getJustificationType());
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "Hi");
    // Without x and y the label sits at 0,0 with the given w and h.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (0, 0, 40, 12));
}

TEST (WidgetFactory, TheFirstRegisteredNameWins)
{
    // Widgets inside a panel are registered before the panel; siblings in document order.
    TestSkin test (layoutText ("", editorWith ("<Panel name=\"Twin\" w=\"50\" h=\"50\"><controls>"
                                               "  <TextDisplay name=\"Inner\" x=\"2\"/><TextDisplay name=\"Twin\" x=\"3\"/>"
                                               "</controls></Panel>"
                                               "<TextDisplay name=\"Twin\" x=\"1\"/>")));
    auto root = test.buildRoot();
    ASSERT_NE (root, nullptr);

    // The inner Twin at x 3 is registered before its own panel and before the outer sibling at x
    // 1, so the lookup returns it.
    auto* twin = test.skin->findComponentByName ("Twin");
    ASSERT_NE (twin, nullptr);
    EXPECT_EQ (twin->getX(), 3);
    // Only the component that won the name gets it as its component ID; the nested panel and the
    // later sibling, both also named Twin, keep an empty ID.
    EXPECT_EQ (twin->getComponentID(), "Twin");

    auto* inner = test.skin->findComponentByName ("Inner");
    ASSERT_NE (inner, nullptr);
    auto* nested = dynamic_cast<Panel*> (inner->getParentComponent());
    ASSERT_NE (nested, nullptr);
    EXPECT_TRUE (nested->getComponentID().isEmpty());

    // Index 0 of the root panel is the nested panel and index 1 is the outer Twin at x 1.
    auto* last = dynamic_cast<Panel*> (root.get())->getWidget (1);
    EXPECT_EQ (last->getX(), 1);
    EXPECT_TRUE (last->getComponentID().isEmpty());

    // A new load starts a new map.
    root.reset();
    // Loading an empty description is expected to succeed, and names from the earlier build no
    // longer resolve after it.
    EXPECT_TRUE (test.skin->loadDescription ({}).isValid());
    EXPECT_EQ (test.skin->findComponentByName ("Twin"), nullptr);
}

TEST (Panel, SizeComesFromTheBackgroundElseFromWidthAndHeight)
{
    // Traced: w alone, or w of 0, falls back to 200 x 200. A positive w and h are used as they
    // are. A background found in the skin (bg.png, 64 x 48) overrides w and h, while a missing one
    // leaves 50 x 60. x and y never change the size.
    struct Case { const char* attributes; int w, h; };
    const Case cases[] = {
        { "", 200, 200 },
        { "w=\"300\"", 200, 200 },
        { "w=\"300\" h=\"120\"", 300, 120 },
        { "w=\"0\" h=\"120\"", 200, 200 },
        { "background=\"bg.png\" w=\"50\" h=\"60\"", 64, 48 },
        { "background=\"missing.png\" w=\"50\" h=\"60\"", 50, 60 },
        { "x=\"7\" y=\"9\" w=\"30\" h=\"40\"", 30, 40 },
    };

    for (const auto& c : cases)
    {
        // Every case gets the same skin with the 64 x 48 bg.png resource, so only the Panel
        // attributes vary.
        TestSkin test (layoutText ("<Background resource=\"bg.png\" w=\"64\" h=\"48\"/>",
                                   "<PluginEditor><Panel " + juce::String (c.attributes) + "/></PluginEditor>"));
        auto root = test.buildRoot();
        ASSERT_NE (root, nullptr) << c.attributes;
        EXPECT_EQ (root->getWidth(), c.w) << c.attributes;
        EXPECT_EQ (root->getHeight(), c.h) << c.attributes;

        auto* panel = dynamic_cast<Panel*> (root.get());
        // Background fill is expected to be on exactly when the panel has no valid background
        // image.
        EXPECT_EQ (panel->getBackgroundFill(), ! panel->getBackground().isValid()) << c.attributes;
    }
}

TEST (Include, BuildsTheFirstPanelOfAnotherDescriptionWithoutVersionCheck)
{
    // The panels sit under an arbitrary element. Only the first Panel (70 x 30) is expected to be
    // built, and the second 5 x 5 one plays no part.
    const auto other = "<Description entry=\"part.orvgui\"><Anything><Panel name=\"Part\" w=\"70\" h=\"30\"><controls>"
                       "<TextDisplay name=\"PartText\" param=\"Mix Left\"/></controls></Panel><Panel w=\"5\" h=\"5\"/>"
                       "</Anything></Description>";
    TestSkin test (layoutText ("", editorWith ("<Include name=\"Inc\" x=\"10\" y=\"20\" w=\"999\" source=\"part\"/>"), other));
    auto root = test.buildRoot();
    ASSERT_NE (root, nullptr);

    auto* include = dynamic_cast<Include*> (test.skin->findComponentByName ("Inc"));
    ASSERT_NE (include, nullptr);
    ASSERT_NE (include->getIncludedPanel(), nullptr);
    // The include keeps its own x and y but takes the included panel's 70 x 30 size, ignoring its
    // w of 999, and shows no placeholder icon.
    EXPECT_EQ (include->getBounds(), juce::Rectangle<int> (10, 20, 70, 30));
    EXPECT_EQ (include->getIcon(), nullptr);
    // Widgets inside the included panel register their names in the same map as the root layout.
    EXPECT_NE (test.skin->findComponentByName ("PartText"), nullptr);
}

TEST (Include, MissingBrokenAndCyclicSourcesShowThePlaceholder)
{
    // self includes itself, ping and pong include each other, and nopanel holds no Panel at all.
    const auto descriptions =
        juce::String ("<Description entry=\"self.orvgui\"><X><Panel w=\"10\" h=\"10\"><controls><Include name=\"Again\" source=\"self\"/>"
                      "</controls></Panel></X></Description>")
      + "<Description entry=\"ping.orvgui\"><X><Panel w=\"10\" h=\"10\"><controls><Include name=\"ToPong\" source=\"pong\"/>"
        "</controls></Panel></X></Description>"
      + "<Description entry=\"pong.orvgui\"><X><Panel w=\"10\" h=\"10\"><controls><Include name=\"ToPing\" source=\"ping\"/>"
        "</controls></Panel></X></Description>"
      + "<Description entry=\"nopanel.orvgui\"><X><Other/></X></Description>";

    // Missing names no description and Escape uses a path that climbs upwards; both are expected
    // to give the placeholder, as is RootAgain, which includes the root description.
    TestSkin test (layoutText ("", editorWith ("<Include name=\"Missing\" source=\"nothing\"/>"
                                               "<Include name=\"NoPanel\" source=\"nopanel\"/>"
                                               "<Include name=\"Self\" source=\"self\"/>"
                                               "<Include name=\"Ping\" source=\"ping\"/>"
                                               "<Include name=\"RootAgain\" source=\"gui\"/>"
                                               "<Include name=\"Escape\" source=\"../gui\"/>"),
                               descriptions));
    auto root = test.buildRoot();
    ASSERT_NE (root, nullptr);

    // A placeholder is an Include that built no panel, has an icon and is 100 x 100.
    const auto isPlaceholder = [&test] (const char* name)
    {
        auto* include = dynamic_cast<Include*> (test.skin->findComponentByName (name));
        return include != nullptr && include->getIncludedPanel() == nullptr && include->getIcon() != nullptr
            && include->getWidth() == 100 && include->getHeight() == 100;
    };

    // Again and ToPing are the inner includes where each cycle closes: Self built self once, Ping
    // built ping and then pong, and the next step back is refused.
    for (const auto* name : { "Missing", "NoPanel", "Again", "ToPing", "Escape" })
        EXPECT_TRUE (isPlaceholder (name)) << name;

    // The outer includes built their first level; the cycle is cut where it closes.
    EXPECT_FALSE (isPlaceholder ("Self"));
    EXPECT_FALSE (isPlaceholder ("Ping"));
    EXPECT_TRUE (isPlaceholder ("RootAgain")) << "the root description included in itself";

    auto* missing = test.skin->findComponentByName ("Missing");
    // The placeholder's left edge halfway down its 100-pixel height is expected to be opaque
    // black.
    const auto image = render (*missing);
    EXPECT_EQ (image.getPixelAt (0, 50), juce::Colour (0xff000000));
}

TEST (Include, NestingIsBounded)
{
    juce::String descriptions;

    // Each dN includes dN+1, so the chain runs 4 descriptions past the depth limit.
    for (int i = 0; i < Skin::maxIncludeDepth + 4; ++i)
        descriptions << "<Description entry=\"d" << i << ".orvgui\"><X><Panel w=\"10\" h=\"10\"><controls>"
                     << "<Include name=\"I" << i << "\" source=\"d" << (i + 1) << "\"/></controls></Panel></X></Description>";

    TestSkin test (layoutText ("", editorWith ("<Include name=\"Start\" source=\"d0\"/>"), descriptions));
    auto root = test.buildRoot();
    ASSERT_NE (root, nullptr);

    const auto built = [&test] (int i)
    {
        auto* include = dynamic_cast<Include*> (test.skin->findComponentByName ("I" + juce::String (i)));
        return include != nullptr && include->getIncludedPanel() != nullptr;
    };

    // For a limit of 8, for example, I6 still builds d7, I7 stays unbuilt, and d8 is never built,
    // so the name I8 is never registered.
    EXPECT_TRUE (built (Skin::maxIncludeDepth - 2));
    EXPECT_FALSE (built (Skin::maxIncludeDepth - 1));
    EXPECT_EQ (test.skin->findComponentByName ("I" + juce::String (Skin::maxIncludeDepth)), nullptr);
}

TEST (Panel, ControllerListenersReachNestedAndDecoratedWidgetsButNotIncludedOnes)
{
    const auto other = "<Description entry=\"part.orvgui\"><X><Panel w=\"70\" h=\"30\"><controls>"
                       "<TextDisplay name=\"Included\" param=\"Mix Left\"/></controls></Panel></X></Description>";
    // The four targets are a top-level widget, one wrapped in a Frame container, one in a nested
    // panel and one in an included description.
    TestSkin test (layoutText ("", editorWith ("<TextDisplay name=\"Top\" param=\"Mix Left\"/>"
                                               "<TextDisplay name=\"Framed\" param=\"Mix Left\"><Container type=\"Frame\" border=\"2\"/></TextDisplay>"
                                               "<Panel w=\"50\" h=\"50\"><controls><ImgKnob name=\"Nested\" w=\"5\" h=\"5\" param=\"Mix Left\"/></controls></Panel>"
                                               "<Include name=\"Inc\" source=\"part\"/>"), other));
    auto root = test.buildRoot();
    ASSERT_NE (root, nullptr);

    CountingListener listener;
    dynamic_cast<Panel*> (root.get())->addControllerListener (&listener);
    // Adding a null listener is expected to do no harm; the checks below look only at the real
    // listener.
    dynamic_cast<Panel*> (root.get())->addControllerListener (nullptr);

    for (const auto* name : { "Top", "Framed", "Nested" })
        EXPECT_TRUE (dynamic_cast<ParameterController*> (test.skin->findComponentByName (name))->hasListener (&listener)) << name;

    // Widgets of an included description do not receive the root panel's listener.
    EXPECT_FALSE (dynamic_cast<ParameterController*> (test.skin->findComponentByName ("Included"))->hasListener (&listener));
}

TEST (StandardWidgets, BuildersPlaceTheWidgetAndReadTheirAttributes)
{
    TestSkin test (layoutText ("", editorWith (
        "<Label name=\"L\" x=\"1\" y=\"2\" w=\"30\" h=\"10\" text=\"a\" justification=\"\" txtCol=\"FFFF0000\" bold=\"1\"/>"
        "<TextEditor name=\"E\" w=\"50\" h=\"20\" text=\"abc\" readOnly=\"true\" multiline=\"1\" inputLen=\"5\"/>"
        "<TextEditor name=\"E2\" w=\"50\" h=\"20\" readOnly=\"false\"/>"
        "<TextButton name=\"B\" w=\"40\" h=\"20\" text=\"Go\" toggleState=\"1\"/>"
        "<CheckBox name=\"C\" x=\"3\" y=\"4\" w=\"80\" h=\"20\" text=\"Tick\" param=\"Mix Left\"/>"
        "<ColourEditor name=\"Col\" x=\"5\" y=\"6\" w=\"1\" h=\"1\"/>"
        "<ComboBox name=\"Combo\"/><ListBox name=\"List\"/><Table name=\"Tab\"/><TreeView name=\"Tree\"/>")));
    auto root = test.buildRoot();
    ASSERT_NE (root, nullptr);

    auto* label = dynamic_cast<juce::Label*> (test.skin->findComponentByName ("L"));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (1, 2, 30, 10));
    // An empty justification attribute yields topLeft, unlike the label in the first test, which
    // has no such attribute.
    EXPECT_EQ (label->getJustificationType(), juce::Justification::topLeft);
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xffff0000));
    EXPECT_TRUE (label->getFont().isBold());
    EXPECT_FALSE (label->getFont().isItalic());

    auto* editor = dynamic_cast<juce::TextEditor*> (test.skin->findComponentByName ("E"));
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "abc");
    // readOnly "true" makes the editor read-only, hides the caret and sets a background colour;
    // with "false" the caret shows and no background colour is specified.
    EXPECT_TRUE (editor->isReadOnly());
    EXPECT_FALSE (editor->isCaretVisible());
    EXPECT_TRUE (editor->isMultiLine());
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xffd3d3d3));

    auto* plain = dynamic_cast<juce::TextEditor*> (test.skin->findComponentByName ("E2"));
    EXPECT_TRUE (plain->isCaretVisible());
    EXPECT_FALSE (plain->isColourSpecified (juce::TextEditor::backgroundColourId));

    auto* button = dynamic_cast<juce::TextButton*> (test.skin->findComponentByName ("B"));
    EXPECT_EQ (button->getButtonText(), "Go");
    // toggleState="1" is expected to turn on clicking-toggles-state on the button.
    EXPECT_TRUE (button->getClickingTogglesState());

    auto* checkBox = dynamic_cast<CheckBox*> (test.skin->findComponentByName ("C"));
    ASSERT_NE (checkBox, nullptr);
    EXPECT_EQ (checkBox->getBounds(), juce::Rectangle<int> (3, 4, 80, 20));
    EXPECT_EQ (checkBox->getButtonText(), "Tick");
    // The param attribute is present, yet the built check box reports that it is not bound.
    EXPECT_FALSE (checkBox->isBound());

    auto* colour = test.skin->findComponentByName ("Col");
    // The colour editor keeps its x and y, but its size is 100 x 20 and not the 1 x 1 given.
    EXPECT_EQ (colour->getBounds(), juce::Rectangle<int> (5, 6, 100, 20));

    // These tags carry no geometry, so the components they build are expected to have all-zero
    // bounds.
    for (const auto* name : { "Combo", "List", "Tab", "Tree" })
    {
        auto* widget = test.skin->findComponentByName (name);
        ASSERT_NE (widget, nullptr) << name;
        EXPECT_EQ (widget->getBounds(), juce::Rectangle<int>()) << name;
    }
}
