/*
 * Drives image-strip widgets through scripted mouse input and outside writes, and checks what they
 * show and what their parameter receives. WidgetRig places one widget named W in a 400 x 300 panel
 * of a skin whose strips paint each frame in its own code colour, so a full render reveals the
 * shown frame at any point. EventLog hears the parameter synchronously, and setFromOutside pauses
 * it around host writes, so its text lists only what widgets wrote. Row tables feed play, which
 * replays each Step on a DesktopMouse and compares frames. Later tests cover frame ranges,
 * placeholders without a strip and a drawn skin.
 */
#include "framework/core/DeferredUpdater.h"
#include "framework/parameters/ParameterManager.h"
#include "gui/skin/Panel.h"
#include "gui/widgets/ImgAnim.h"
#include "gui/widgets/ImgButton.h"
#include "gui/widgets/ImgKnob.h"
#include "gui/widgets/ImgSlider.h"
#include "gui/widgets/ImgSwitch.h"
#include "gui/widgets/PresetNameDisplay.h"
#include "tests/gui/DesktopMouse.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/SkinFixtures.h"

#include <cstring>
#include <string>
#include <vector>

using namespace skin_fixtures;

namespace
{
    // Nine parameters, one of each kind the widgets bind to, plus two enums for edge cases: Only
    // has a single item and Five has five.
    const char* const widgetParameters = R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginParameters application="WidgetTest">
  <param index="0" name="Level" type="float" min="0" max="1" value="0"/>
  <param index="1" name="Mode" type="enum" enum="A;B;C" value="A"/>
  <param index="2" name="Only" type="enum" enum="Solo" value="Solo"/>
  <param index="3" name="Steps" type="int" min="-3" max="3" value="0"/>
  <param index="4" name="Power" type="state" value="Off"/>
  <param index="5" name="Hold" type="bool"/>
  <param index="6" name="Name" type="string" value="Init"/>
  <param index="7" name="Five" type="enum" enum="a;b;c;d;e" value="a"/>
  <param index="8" name="Gain" type="float" min="-12" max="12" value="0"/>
</PluginParameters>)";

    /** Strips whose frame i is filled with the code colour of i, and a one-frame thumb. */
    const char* const codeStrips =
        R"(<Frames resource="knob_64.png" w="40" h="40" frames="64"/>)"
        R"(<Frames resource="knob_128.png" w="4" h="4" frames="128"/>)"
        R"(<Frames resource="dot_1.png" w="10" h="10" frames="1"/>)"
        R"(<Frames resource="btn_1.png" w="30" h="20" frames="1"/>)"
        R"(<Frames resource="btn_2.png" w="30" h="20" frames="2"/>)"
        R"(<Frames resource="btn_4.png" w="30" h="20" frames="4"/>)"
        R"(<Frames resource="sw_3.png" w="20" h="90" frames="3"/>)"
        R"(<Frames resource="swx_4.png" w="20" h="90" frames="4"/>)"
        R"(<Frames resource="hsw_3.png" w="90" h="20" frames="3"/>)"
        R"(<Frames resource="rot_64.png" w="20" h="20" frames="64"/>)"
        R"(<Frames resource="thumb.png" w="20" h="30" frames="1"/>)"
        R"(<Frames resource="anim_31.png" w="20" h="10" frames="31"/>)";

    // Loads the table in its constructor, so every rig starts from the table's values.
    struct WidgetParameters : ParameterManager
    {
        WidgetParameters() : ParameterManager (widgetParameters, (int) std::strlen (widgetParameters))  { loadParameterTable(); }
    };

    /** What the parameter's synchronous listeners saw, as "begin value end ...". */
    struct EventLog : Parameter::Listener
    {
        // Listens from construction to destruction, so a log must go before its parameter; the
        // tests declare it after the rig that owns the parameter.
        explicit EventLog (Parameter& p) : parameter (p)  { parameter.addSynchronousListener (this); }
        ~EventLog() override                              { parameter.removeSynchronousListener (this); }

        void parameterChanged (Parameter*) override  { add ("value"); }
        // gestures counts every begin, even while the log is paused and the text records nothing.
        void gestureBegin (Parameter*) override      { add ("begin"); ++gestures; }
        void gestureEnd (Parameter*) override        { add ("end"); }

        // Appends the event name with one space between entries, unless paused.
        void add (const char* event)
        {
            if (! paused)
                text += (text.empty() ? "" : " ") + std::string (event);
        }

        Parameter& parameter;
        std::string text;
        int gestures = 0;
        bool paused = false;
    };

    struct CountingListener : ParameterController::Listener
    {
        void controllerChanged (ParameterController*) override  { ++calls; }
        int calls = 0;
    };

    /** One widget named "W" at (20, 100) in a 400 x 300 panel of a skin with the code strips,
        bound to the parameters above. */
    struct WidgetRig
    {
        // Builds the layout around the given widget element. Members are built in declaration
        // order, so parameters exists before test and before the skin that binds to it. They are
        // destroyed in reverse: root, then the skin, then parameters.
        explicit WidgetRig (const juce::String& widgetElement)
            : test (layoutText (codeStrips,
                                "<PluginEditor><Panel name=\"Root\" w=\"400\" h=\"300\" bkgCol=\"FF404040\"><controls>"
                                + widgetElement + "</controls></Panel></PluginEditor>"))
        {
            // Replaces the skin with one over this rig's own parameters, read from the packed test
            // file and checked with the public key, before any root is built.
            test.skin = std::make_unique<PackageSkin> (parameters, test.file, package_fixtures::signingKeys().publicKey);
            root = test.buildRoot();
            EXPECT_NE (root, nullptr);
        }

        // Looks W up by name on every call, so after the root is gone it can no longer be found.
        juce::Component& widget() const
        {
            auto* w = test.skin->findComponentByName ("W");
            EXPECT_NE (w, nullptr);
            return *w;
        }

        template <typename Widget>
        Widget& as() const
        {
            auto* w = dynamic_cast<Widget*> (&widget());
            EXPECT_NE (w, nullptr);
            return *w;
        }

        Parameter& parameter (const char* name) const  { return *parameters.getParameterByName (name); }

        /** The frame the widget shows at a point of its own, -1 where no code colour is. */
        int frameAt (juce::Point<int> local) const
        {
            const auto p = root->getLocalPoint (&widget(), local);
            return skin_fixtures::frameAt (render (*root), p.x, p.y);
        }

        /** Sets a parameter from outside (host, preset) and delivers the change to the widgets. */
        static void setFromOutside (Parameter& p, float value, EventLog* log = nullptr)
        {
            if (log != nullptr)
                log->paused = true;

            p.setValue (value, true);

            if (log != nullptr)
                log->paused = false;

            DeferredUpdater::deliverAllPending();
        }

        WidgetParameters parameters;
        TestSkin test;
        std::unique_ptr<juce::Component> root;
    };

    using Mouse = gui_test::DesktopMouse;

    /** One step of a mouse script: what happens, where (widget coordinates) and the frame then
        expected at the row's probe point (-2: not checked). */
    struct Step
    {
        char op;        // p press, d drag, r release, c click, w wheel (y: delta), x disable, n enable, u set from outside (x: value)
        float x = 0, y = 0;
        int modifiers = Mouse::plain;
        // -2 skips the check, while -1 expects a point with no code colour.
        int frame = -2;
    };

    struct Row
    {
        const char* what;
        const char* element;
        const char* parameter;
        std::vector<Step> script;
        float value;            // the parameter's plain value at the end
        const char* events;     // what the parameter saw
        int gestures;
        juce::Point<int> probe; // in the widget
    };

    // Runs a row's script on the rig's widget W. After each step that names a frame, it checks the
    // frame at the row's probe.
    void play (WidgetRig& rig, Mouse& mouse, EventLog& log, const Row& row)
    {
        auto& widget = rig.widget();

        for (size_t i = 0; i < row.script.size(); ++i)
        {
            const auto& step = row.script[i];
            // Computed for every step; steps that are not mouse actions ignore it.
            const auto position = mouse.at (widget, { step.x, step.y });

            switch (step.op)
            {
                case 'p': mouse.press (position, step.modifiers); break;
                case 'd': mouse.drag (position, step.modifiers); break;
                case 'r': mouse.release (position, step.modifiers); break;
                case 'c': mouse.click (position, step.modifiers); break;
                // The wheel always turns at (5, 5) in the widget, with the step's y as the delta.
                case 'w': mouse.wheel (mouse.at (widget, { 5.0f, 5.0f }), step.y); break;
                case 'x': widget.setEnabled (false); break;
                case 'n': widget.setEnabled (true); break;
                // For this step x carries the value written from outside.
                case 'u': WidgetRig::setFromOutside (log.parameter, step.x, &log); break;
                default: FAIL() << "unknown step " << step.op; break;
            }

            if (step.frame != -2)
            {
                EXPECT_EQ (rig.frameAt (row.probe), step.frame) << row.what << ", step " << i;
            }
        }
    }
}

// Each row builds a fresh rig, plays its script, then checks the final plain value, the logged
// events and the gesture count. Momentary buttons write on at press and off at release, giving two
// values in one gesture, and every crossing of the edge while dragged writes again. Toggle strips
// use frames 0 to 3 for off, off pressed, on and on pressed. A toggle released off the button
// closes its gesture without writing. A disabled momentary button ignores presses entirely.
TEST (SkinWidgets, EachWidgetEditsAndFollowsItsParameter)
{
    // S and R are the Shift and right-button modifier bits. For the vertical switch, thumb 30 on a
    // 90-pixel track moves the value's centre from 15 (top, item 2) through 45 (item 1) to 75
    // (item 0). The rotary with imgFrames 10;50 uses frames 9 to 49 in steps of 10 for the five
    // items. Item 2 therefore shows 29, and one wheel step up from item 0 shows 19. A one-item
    // enum never writes, whether clicked or wheeled.
    constexpr int S = Mouse::shift, R = Mouse::right;

    // The knob drag from y 30 to -95 is 125 pixels up, half of 250, so Level becomes 0.5 and the
    // 64-frame strip shows frame 32 (63 * 0.5 = 31.5, rounded up). A wheel delta of 1 gives 0.15
    // and frame 9. The int parameter Steps sits at 0 in -3 to 3, so the knob shows frame 32 yet
    // writes nothing. Shift and right drags write nothing. The 31-frame animation shows 15 for 0.5
    // and 0.49 (14.7), and 14 for 0.48 (14.4). A 120-wide slider with a 20-wide thumb has 100
    // pixels of travel.
    const Row rows[] = {
        // Knob: 250 pixels for the whole range, upwards increasing; a press does not jump.
        { "knob drag 125 px up", R"(<ImgKnob name="W" x="20" y="100" img="knob_64.png" param="Level"/>)", "Level",
          { { 'p', 20, 30, 0, 0 }, { 'd', 20, -95, 0, 32 }, { 'r', 20, -95, 0, 32 } }, 0.5f, "begin value end", 1, { 20, 20 } },
        { "knob Shift-drag", R"(<ImgKnob name="W" x="20" y="100" img="knob_64.png" param="Level"/>)", "Level",
          { { 'p', 20, 30, S }, { 'd', 20, -95, S }, { 'r', 20, -95, S, 0 } }, 0.0f, "", 0, { 20, 20 } },
        { "knob right-drag", R"(<ImgKnob name="W" x="20" y="100" img="knob_64.png" param="Level"/>)", "Level",
          { { 'p', 20, 30, R }, { 'd', 20, -95, R }, { 'r', 20, -95, R, 0 } }, 0.0f, "", 0, { 20, 20 } },
        { "knob plain press, Shift release", R"(<ImgKnob name="W" x="20" y="100" img="knob_64.png" param="Level"/>)", "Level",
          { { 'p', 20, 30 }, { 'd', 20, -95 }, { 'r', 20, -95, S, 32 } }, 0.5f, "begin value end", 1, { 20, 20 } },
        { "knob disabled mid-drag", R"(<ImgKnob name="W" x="20" y="100" img="knob_64.png" param="Level"/>)", "Level",
          { { 'p', 20, 30 }, { 'd', 20, -95 }, { 'x' }, { 'd', 20, -200 }, { 'r', 20, -200 } }, 0.5f, "begin value end", 1, { 20, 20 } },
        { "knob wheel", R"(<ImgKnob name="W" x="20" y="100" img="knob_64.png" param="Level"/>)", "Level",
          { { 'w', 0, 1.0f, 0, 9 } }, 0.15f, "begin value end", 1, { 20, 20 } },
        { "knob follows the host", R"(<ImgKnob name="W" x="20" y="100" img="knob_64.png" param="Level"/>)", "Level",
          { { 'u', 0.5f, 0, 0, 32 }, { 'u', 1.0f, 0, 0, 63 } }, 1.0f, "", 0, { 20, 20 } },
        { "knob refuses an int parameter", R"(<ImgKnob name="W" x="20" y="100" img="knob_64.png" param="Steps"/>)", "Steps",
          { { 'p', 20, 30 }, { 'd', 20, -95, 0, 32 }, { 'r', 20, -95 } }, 0.0f, "", 0, { 20, 20 } },

        // Momentary button: on while held.
        { "momentary click", R"(<ImgButton name="W" x="20" y="100" img="btn_2.png" param="Hold"/>)", "Hold",
          { { 'p', 10, 10, 0, 1 }, { 'r', 10, 10, 0, 0 } }, 0.0f, "begin value value end", 1, { 15, 10 } },
        { "momentary dragged off and back", R"(<ImgButton name="W" x="20" y="100" img="btn_2.png" param="Hold"/>)", "Hold",
          { { 'p', 10, 10, 0, 1 }, { 'd', 100, 10, 0, 0 }, { 'd', 10, 10, 0, 1 }, { 'r', 10, 10, 0, 0 } },
          0.0f, "begin value value value value end", 1, { 15, 10 } },
        { "momentary plain press, Shift release", R"(<ImgButton name="W" x="20" y="100" img="btn_2.png" param="Hold"/>)", "Hold",
          { { 'p', 10, 10, 0, 1 }, { 'r', 10, 10, S, 0 } }, 0.0f, "begin value value end", 1, { 15, 10 } },
        { "momentary disabled while held", R"(<ImgButton name="W" x="20" y="100" img="btn_2.png" param="Hold"/>)", "Hold",
          { { 'p', 10, 10, 0, 1 }, { 'x', 0, 0, 0, 0 }, { 'r', 10, 10, 0, 0 } }, 0.0f, "begin value value end", 1, { 15, 10 } },
        { "momentary Shift and right presses", R"(<ImgButton name="W" x="20" y="100" img="btn_2.png" param="Hold"/>)", "Hold",
          { { 'p', 10, 10, S, 0 }, { 'r', 10, 10, S }, { 'c', 10, 10, R, 0 } }, 0.0f, "", 0, { 15, 10 } },
        { "momentary shown from its parameter", R"(<ImgButton name="W" x="20" y="100" img="btn_2.png" param="Hold"/>)", "Hold",
          { { 'u', 1.0f, 0, 0, 1 }, { 'p', 10, 10, 0, 1 }, { 'r', 10, 10, 0, 0 } }, 0.0f, "begin value end", 1, { 15, 10 } },
        { "momentary follows the host", R"(<ImgButton name="W" x="20" y="100" img="btn_2.png" param="Hold"/>)", "Hold",
          { { 'u', 1.0f, 0, 0, 1 }, { 'u', 0.0f, 0, 0, 0 } }, 0.0f, "", 0, { 15, 10 } },

        // Toggling button: off, off pressed, on, on pressed.
        { "toggle two clicks", R"(<ImgButton name="W" x="20" y="100" img="btn_4.png" toggle="1" param="Power"/>)", "Power",
          { { 'p', 10, 10, 0, 1 }, { 'r', 10, 10, 0, 2 }, { 'p', 10, 10, 0, 3 }, { 'r', 10, 10, 0, 0 } },
          0.0f, "begin value end begin value end", 2, { 15, 10 } },
        { "toggle clicks on press", R"(<ImgButton name="W" x="20" y="100" img="btn_4.png" toggle="1" clickOnPress="1" param="Power"/>)", "Power",
          { { 'p', 10, 10, 0, 3 }, { 'r', 10, 10, 0, 2 } }, 1.0f, "begin value end", 1, { 15, 10 } },
        { "toggle disabled shows frame 0", R"(<ImgButton name="W" x="20" y="100" img="btn_4.png" toggle="1" param="Power"/>)", "Power",
          { { 'c', 10, 10, 0, 2 }, { 'x', 0, 0, 0, 0 }, { 'n', 0, 0, 0, 2 } }, 1.0f, "begin value end", 1, { 15, 10 } },
        { "toggle released off the button", R"(<ImgButton name="W" x="20" y="100" img="btn_4.png" toggle="1" param="Power"/>)", "Power",
          { { 'p', 10, 10, 0, 1 }, { 'd', 100, 10, 0, 0 }, { 'r', 100, 10, 0, 0 } }, 0.0f, "begin end", 1, { 15, 10 } },
        { "momentary pressed while disabled", R"(<ImgButton name="W" x="20" y="100" img="btn_2.png" param="Hold"/>)", "Hold",
          { { 'x' }, { 'p', 10, 10, 0, 0 }, { 'r', 10, 10, 0, 0 } }, 0.0f, "", 0, { 15, 10 } },
        { "toggle one-frame strip", R"(<ImgButton name="W" x="20" y="100" img="btn_1.png" toggle="1" param="Power"/>)", "Power",
          { { 'c', 10, 10, 0, 0 } }, 1.0f, "begin value end", 1, { 15, 10 } },
        { "toggle follows the host", R"(<ImgButton name="W" x="20" y="100" img="btn_2.png" toggle="1" param="Power"/>)", "Power",
          { { 'u', 1.0f, 0, 0, 1 }, { 'u', 0.0f, 0, 0, 0 } }, 0.0f, "", 0, { 15, 10 } },

        // Vertical switch: the pointer's centre travels from 15 to 75 pixels from the top.
        { "vertical switch clicks", R"(<ImgSwitch name="W" x="20" y="100" img="sw_3.png" style="Vertical" thumb="30" param="Mode"/>)", "Mode",
          { { 'c', 10, 15, 0, 2 }, { 'c', 10, 45, 0, 1 }, { 'c', 10, 75, 0, 0 } }, 0.0f,
          "begin value end begin value end begin value end", 3, { 10, 45 } },
        { "vertical switch dragged", R"(<ImgSwitch name="W" x="20" y="100" img="sw_3.png" style="Vertical" thumb="30" param="Mode"/>)", "Mode",
          { { 'p', 10, 80 }, { 'd', 10, 40, 0, 1 }, { 'd', 10, 0, 0, 2 }, { 'r', 10, 0, S } }, 2.0f, "begin value value end", 1, { 10, 45 } },
        { "vertical switch with a disabled frame", R"(<ImgSwitch name="W" x="20" y="100" img="swx_4.png" style="Vertical" imgHasExtraFrame="1" param="Mode"/>)", "Mode",
          { { 'u', 1, 0, 0, 1 }, { 'u', 2, 0, 0, 2 }, { 'x', 0, 0, 0, 3 }, { 'c', 10, 80, 0, 3 }, { 'n', 0, 0, 0, 2 } }, 2.0f, "", 0, { 10, 45 } },
        { "vertical switch with a border", R"(<ImgSwitch name="W" x="20" y="100" img="sw_3.png" style="Vertical" border="30;0" param="Mode"/>)", "Mode",
          { { 'c', 10, 10, 0, 2 }, { 'c', 10, 62, 0, 1 }, { 'c', 10, 85, 0, 0 } }, 0.0f,
          "begin value end begin value end begin value end", 3, { 10, 45 } },
        { "horizontal switch without drag", R"(<ImgSwitch name="W" x="20" y="100" img="hsw_3.png" style="Horizontal" noDrag="1" param="Mode"/>)", "Mode",
          { { 'p', 88, 10, 0, 2 }, { 'd', 2, 10, 0, 2 }, { 'r', 2, 10 } }, 2.0f, "begin value end", 1, { 45, 10 } },
        { "one-item enum", R"(<ImgSwitch name="W" x="20" y="100" img="sw_3.png" style="Vertical" param="Only"/>)", "Only",
          { { 'c', 10, 5, 0, 0 }, { 'w', 0, 1.0f, 0, 0 } }, 0.0f, "", 0, { 10, 45 } },
        { "thumb as long as the track", R"(<ImgSwitch name="W" x="20" y="100" img="sw_3.png" style="Vertical" thumb="90" param="Mode"/>)", "Mode",
          { { 'c', 10, 20, 0, 2 }, { 'c', 10, 70, 0, 0 } }, 0.0f, "begin value end begin value end", 2, { 10, 45 } },
        { "rotary switch over frames 10 to 50", R"(<ImgSwitch name="W" x="20" y="100" img="rot_64.png" imgFrames="10;50" param="Five"/>)", "Five",
          { { 'u', 2, 0, 0, 29 }, { 'u', 4, 0, 0, 49 }, { 'u', 0, 0, 0, 9 }, { 'w', 0, 1.0f, 0, 19 } }, 1.0f, "begin value end", 1, { 10, 10 } },
        { "rotary switch dragged", R"(<ImgSwitch name="W" x="20" y="100" img="rot_64.png" param="Five"/>)", "Five",
          { { 'p', 10, 10 }, { 'd', 10, -115, 0, 32 }, { 'r', 10, -115 } }, 2.0f, "begin value end", 1, { 10, 10 } },

        // Slider: the thumb's centre sits on the value; the travel is the length less a thumb.
        { "horizontal slider presses", R"(<ImgSlider name="W" x="20" y="100" thumb="thumb.png" style="Horizontal" w="120" param="Level"/>)", "Level",
          { { 'c', 60, 15 }, { 'c', 5, 15 } }, 0.0f, "begin value end begin value end", 2, { 3, 15 } },
        { "horizontal slider at half", R"(<ImgSlider name="W" x="20" y="100" thumb="thumb.png" style="Horizontal" w="120" param="Level"/>)", "Level",
          { { 'p', 60, 15, 0, 0 }, { 'r', 60, 15, 0, 0 } }, 0.5f, "begin value end", 1, { 52, 15 } },
        { "slider dragged only", R"(<ImgSlider name="W" x="20" y="100" thumb="thumb.png" style="Horizontal" w="120" dragOnly="1" param="Level"/>)", "Level",
          { { 'p', 60, 15 }, { 'd', 85, 15 }, { 'r', 85, 15 } }, 0.1f, "begin value end", 1, { 3, 15 } },
        { "slider over an int parameter", R"(<ImgSlider name="W" x="20" y="100" thumb="thumb.png" h="100" param="Steps"/>)", "Steps",
          { { 'c', 10, 15 }, { 'c', 10, 49 } }, 0.0f, "begin value end begin value end", 2, { 10, 50 } },
        { "slider over a bool parameter", R"(<ImgSlider name="W" x="20" y="100" thumb="thumb.png" h="100" param="Power"/>)", "Power",
          { { 'c', 10, 80 }, { 'c', 10, 20, 0, -1 } }, 1.0f, "begin end begin value end", 2, { 10, 80 } },
        { "slider thumb as long as the slider", R"(<ImgSlider name="W" x="20" y="100" thumb="thumb.png" style="Horizontal" w="20" param="Level"/>)", "Level",
          { { 'c', 19, 15 }, { 'c', 0, 15, 0, 0 } }, 0.0f, "begin value end begin value end", 2, { 10, 15 } },

        // Animation: follows, never edits.
        { "animation follows", R"(<ImgAnim name="W" x="20" y="100" img="anim_31.png" param="Level"/>)", "Level",
          { { 'u', 0.5f, 0, 0, 15 }, { 'u', 0.49f, 0, 0, 15 }, { 'u', 0.48f, 0, 0, 14 }, { 'c', 5, 5, 0, 14 } }, 0.48f, "", 0, { 10, 5 } },
        { "animation over a bool", R"(<ImgAnim name="W" x="20" y="100" img="anim_31.png" param="Power"/>)", "Power",
          { { 'u', 1, 0, 0, 30 }, { 'u', 0, 0, 0, 0 } }, 0.0f, "", 0, { 10, 5 } },
    };

    // Each row gets a new rig, log and controller listener, so no state carries over between rows.
    for (const auto& row : rows)
    {
        WidgetRig rig (row.element);
        auto& parameter = rig.parameter (row.parameter);
        EventLog log (parameter);
        CountingListener heard;
        dynamic_cast<Panel&> (*rig.root).addControllerListener (&heard);

        {
            // The mouse lives only for the script and is gone before the checks below.
            Mouse mouse (*rig.root);
            play (rig, mouse, log, row);
        }

        EXPECT_NEAR (parameter.getValue(), row.value, 1.0e-4f) << row.what;
        EXPECT_EQ (log.text, row.events) << row.what;
        EXPECT_EQ (log.gestures, row.gestures) << row.what;
        // Every script must leave the parameter outside a gesture.
        EXPECT_FALSE (parameter.isInGesture()) << row.what;

        // The controller's listeners hear of the user's changes only.
        const auto values = (int) std::count (log.text.begin(), log.text.end(), 'v');
        // Outside writes are paused out of the log, so reports can be counted only against the
        // widget's own writes. Reports may not exceed those writes, and there must be at least one
        // report exactly when some write was logged.
        EXPECT_LE (heard.calls, values) << row.what;
        EXPECT_EQ (heard.calls > 0, values > 0) << row.what;
    }
}

// Destroying the panel between drag and release must close the open gesture. The knob keeps the
// 0.5 its drag wrote. The momentary button writes off as it goes. The toggle ends with begin and
// end but no write, so Power stays off.
TEST (SkinWidgets, AWidgetDeletedMidDragEndsItsGesture)
{
    // Pressed at (10, press), dragged to (10, drag), then the panel goes before the release.
    const struct { const char* element; const char* parameter; float press, drag; float value; const char* events; } cases[] {
        { R"(<ImgKnob name="W" x="20" y="100" img="knob_64.png" param="Level"/>)", "Level", 30, -95, 0.5f, "begin value end" },
        { R"(<ImgSwitch name="W" x="20" y="100" img="sw_3.png" style="Vertical" param="Mode"/>)", "Mode", 85, 0, 2.0f, "begin value end" },
        { R"(<ImgSlider name="W" x="20" y="100" thumb="thumb.png" h="100" param="Level"/>)", "Level", 85, 0, 1.0f, "begin value end" },
        { R"(<ImgButton name="W" x="20" y="100" img="btn_2.png" param="Hold"/>)", "Hold", 10, 10, 0.0f, "begin value value end" },
        { R"(<ImgButton name="W" x="20" y="100" img="btn_2.png" toggle="1" param="Power"/>)", "Power", 10, 10, 0.0f, "begin end" },
    };

    for (const auto& c : cases)
    {
        WidgetRig rig (c.element);
        auto& parameter = rig.parameter (c.parameter);
        EventLog log (parameter);
        Mouse mouse (*rig.root);

        mouse.press (mouse.at (rig.widget(), { 10, c.press }));
        mouse.drag (mouse.at (rig.widget(), { 10, c.drag }));
        // The release point is taken while the widget still exists, because rig.widget() can no
        // longer find it after the reset.
        const auto release = mouse.at (rig.widget(), { 10, c.drag });
        // Destroys the panel and its widgets while the button is still down.
        rig.root.reset();
        mouse.release (release);

        EXPECT_EQ (log.text, c.events) << c.element;
        EXPECT_FALSE (parameter.isInGesture()) << c.element;
        EXPECT_NEAR (parameter.getValue(), c.value, 1.0e-4f) << c.element;
    }
}

TEST (ImgKnob, FramesStepsAndPlaceholder)
{
    WidgetRig rig (R"(<ImgKnob name="W" x="5" y="6" img="knob_128.png" param="Gain"/>)"
                   R"(<ImgKnob name="One" img="dot_1.png" param="Level"/><ImgKnob name="Bare" x="1" y="2" param="Level"/>)");
    auto& knob = rig.as<ImgKnob>();
    // The bounds are the given x and y with the 4 x 4 frame of knob_128.png.
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (5, 6, 4, 4));

    // Gain runs from -12 to 12 dB: the knob shows and edits its normalised value.
    EXPECT_EQ (knob.getFrame(), 64);
    // 0 dB is normalised 0.5, and 127 * 0.5 = 63.5 shows as frame 64; 12 dB is normalised 1, frame
    // 127.
    WidgetRig::setFromOutside (rig.parameter ("Gain"), 12.0f);
    EXPECT_EQ (knob.getFrame(), 127);

    // A step moves 12 frames and clamps to 0 and 127. From 120, back is 108 and forward is 127;
    // from 10, back is 0 and forward is 22.
    for (const auto& [frame, back, forward] : { std::tuple { 120, 108, 127 }, { 10, 0, 22 }, { 0, 0, 12 } })
    {
        // The base-class call changes only the shown frame, not the value.
        knob.ImageStripComponent::setFrame (frame);
        EXPECT_EQ (knob.getStepBackFrame(), back) << frame;
        EXPECT_EQ (knob.getStepForwardFrame(), forward) << frame;
    }

    // A frame request moves the value later, and that writes the parameter as an edit does.
    EventLog log (rig.parameter ("Gain"));
    // ImgKnob's own setFrame is a request. It returns true at once, and the parameter moves only
    // after messages are pumped, as a full gesture.
    EXPECT_TRUE (knob.setFrame (0));
    gui_test::pumpMessages();
    EXPECT_FLOAT_EQ (rig.parameter ("Gain").getValue(), -12.0f);
    EXPECT_EQ (log.text, "begin value end");

    auto* one = dynamic_cast<ImgKnob*> (rig.test.skin->findComponentByName ("One"));
    ASSERT_NE (one, nullptr);
    // With a one-frame strip the request is accepted, but the value stays 0 and stepping forward
    // stays on frame 0.
    EXPECT_TRUE (one->setFrame (5));
    gui_test::pumpMessages();
    EXPECT_EQ (one->getValue(), 0.0);
    EXPECT_EQ (one->getStepForwardFrame(), 0);

    auto* bare = dynamic_cast<ImgKnob*> (rig.test.skin->findComponentByName ("Bare"));
    ASSERT_NE (bare, nullptr);
    // Without a strip the knob takes 60 x 60 at its x and y, shows a visible placeholder icon and
    // still binds.
    EXPECT_EQ (bare->getBounds(), juce::Rectangle<int> (1, 2, 60, 60));
    ASSERT_NE (bare->getIcon(), nullptr);
    EXPECT_TRUE (bare->getIcon()->isVisible());
    EXPECT_TRUE (bare->isBound());
}

TEST (ImgSwitch, FrameRangesStylesAndSteps)
{
    // imgFrames counts from 1, while the widget reports 0-based frames. 10;50 gives 9 to 49, and
    // the reversed pair gives the same. A single number falls back to the full 0 to 63. 60;90 ends
    // at the strip's last frame, 63. Item 2 of five is the middle frame: 29 in 9..49, 61 in
    // 59..63, and 32 in 0..63.
    const struct { const char* attributes; int first, last; int frameOf2; } ranges[] {
        { R"(imgFrames="10;50")", 9, 49, 29 },
        { R"(imgFrames="50;10")", 9, 49, 29 },
        { R"(imgFrames="7")", 0, 63, 32 },
        { R"(imgFrames="60;90")", 59, 63, 61 },
        { "", 0, 63, 32 },
    };

    for (const auto& r : ranges)
    {
        WidgetRig rig (juce::String (R"(<ImgSwitch name="W" img="rot_64.png" param="Five" )") + r.attributes + "/>");
        auto& lever = rig.as<ImgSwitch>();
        EXPECT_EQ (lever.getFirstFrame(), r.first) << r.attributes;
        EXPECT_EQ (lever.getLastFrame(), r.last) << r.attributes;
        EXPECT_EQ (lever.frameForValue (2), r.frameOf2) << r.attributes;
        // Item 3 must survive a trip to its frame and back.
        EXPECT_EQ (lever.valueForFrame (lever.frameForValue (3)), 3) << r.attributes;
    }

    // Stepping goes by one parameter step over the frame range.
    WidgetRig rig (R"(<ImgSwitch name="W" img="rot_64.png" imgFrames="10;50" param="Five"/>)");
    auto& lever = rig.as<ImgSwitch>();
    // Item 2 of five over frames 9 to 49 is frame 29. A step is one item, 10 frames, so forward is
    // 39 and back is 19. getNextFrame moves a single frame and stops at 49.
    WidgetRig::setFromOutside (rig.parameter ("Five"), 2.0f);
    EXPECT_EQ (lever.getFrame(), 29);
    EXPECT_EQ (lever.getStepForwardFrame(), 39);
    EXPECT_EQ (lever.getStepBackFrame(), 19);
    EXPECT_EQ (lever.getNextFrame(), 30);
    lever.ImageStripComponent::setFrame (49);
    EXPECT_EQ (lever.getNextFrame(), 49);

    // Lowercase "vertical" is not recognised and gives rotary, the same as "Rotary".
    const std::pair<const char*, int> styles[] { { "Vertical", ImgSwitch::vertical }, { "Horizontal", ImgSwitch::horizontal },
                                                 { "vertical", ImgSwitch::rotary }, { "Rotary", ImgSwitch::rotary } };
    for (const auto& [text, style] : styles)
    {
        WidgetRig styled (juce::String (R"(<ImgSwitch name="W" img="sw_3.png" style=")") + text + "\"/>");
        EXPECT_EQ (styled.as<ImgSwitch>().getStyle(), style) << text;
    }

    // No strip: the placeholder, and the drag mapping keeps its defaults.
    WidgetRig bare (R"(<ImgSwitch name="W" style="Vertical" thumb="30" border="5;5" param="Mode"/>)");
    auto& plain = bare.as<ImgSwitch>();
    EXPECT_EQ (plain.getBounds(), juce::Rectangle<int> (60, 60));
    EXPECT_NE (plain.getIcon(), nullptr);
    EXPECT_EQ (plain.getDragOffset(), 0.0);
    EXPECT_EQ (plain.getDragScale(), 1.0);
    EXPECT_TRUE (plain.isBound());
}

TEST (ImgSlider, RangesFramesAndPlaceholder)
{
    // W binds Steps, Lower has no parameter and a lowercase style, Bare has no thumb, and Text
    // binds a string parameter.
    WidgetRig rig (R"(<ImgSlider name="W" thumb="thumb.png" style="Horizontal" w="120" param="Steps"/>)"
                   R"(<ImgSlider name="Lower" thumb="thumb.png" style="horizontal" w="120" h="50"/>)"
                   R"(<ImgSlider name="Bare" x="3" y="4" h="80" param="Level"/>)"
                   R"(<ImgSlider name="Text" thumb="thumb.png" h="80" param="Name"/>)");
    auto& slider = rig.as<ImgSlider>();
    // 120 is the given width and 30 the height of thumb.png.
    EXPECT_EQ (slider.getBounds(), juce::Rectangle<int> (120, 30));
    EXPECT_TRUE (slider.isInteger());
    // Steps takes seven integer values, -3 to 3, one frame each.
    EXPECT_EQ (slider.getNumFrames(), 7);

    EventLog log (rig.parameter ("Steps"));
    // As with the knob, the frame request reaches the parameter only after messages are pumped, as
    // one gesture.
    slider.setFrame (2);
    gui_test::pumpMessages();
    EXPECT_EQ (rig.parameter ("Steps").getIntValue(), 2);
    EXPECT_EQ (slider.getFrame(), 2);
    EXPECT_EQ (log.text, "begin value end");

    auto* lower = dynamic_cast<ImgSlider*> (rig.test.skin->findComponentByName ("Lower"));
    ASSERT_NE (lower, nullptr);
    // Lowercase "horizontal" is not recognised, so Lower stays vertical. It takes thumb.png's
    // width 20 and its own height 50, with as many frames as that height.
    EXPECT_EQ (lower->getStyle(), ImgSlider::vertical);
    EXPECT_EQ (lower->getBounds(), juce::Rectangle<int> (20, 50));
    EXPECT_EQ (lower->getNumFrames(), 50);
    lower->setFrame (49);
    gui_test::pumpMessages();
    // The last frame is the top of the range, value 1.
    EXPECT_DOUBLE_EQ (lower->getValue(), 1.0);
    EXPECT_EQ (lower->getFrame(), 49);

    auto* bare = dynamic_cast<ImgSlider*> (rig.test.skin->findComponentByName ("Bare"));
    ASSERT_NE (bare, nullptr);
    // Without a thumb the width defaults to 60, while the given height 80 is kept.
    EXPECT_EQ (bare->getBounds(), juce::Rectangle<int> (3, 4, 60, 80));
    EXPECT_NE (bare->getIcon(), nullptr);
    EXPECT_TRUE (bare->isBound());

    // A string parameter leaves the slider unbound.
    EXPECT_FALSE (dynamic_cast<ImgSlider*> (rig.test.skin->findComponentByName ("Text"))->isBound());
}

TEST (ImgAnim, AcceptsEveryParameterAndShowsThePlaceholderWithoutStrip)
{
    WidgetRig rig (R"(<ImgAnim name="W" img="anim_31.png" param="Name"/><ImgAnim name="Bare" x="7" param="Level"/>)"
                   R"(<ImgButton name="Button" x="9" param="Power"/>)");
    // ImgAnim binds even to the string parameter Name.
    EXPECT_TRUE (rig.as<ImgAnim>().isBound());

    auto* bare = dynamic_cast<ImgAnim*> (rig.test.skin->findComponentByName ("Bare"));
    ASSERT_NE (bare, nullptr);
    // The strip-less animation and button each take 60 x 60 at their given x and show a
    // placeholder icon.
    EXPECT_EQ (bare->getBounds(), juce::Rectangle<int> (7, 0, 60, 60));
    EXPECT_NE (bare->getIcon(), nullptr);
    EXPECT_EQ (bare->getFrame(), 0);

    auto* button = dynamic_cast<ImgButton*> (rig.test.skin->findComponentByName ("Button"));
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (9, 0, 60, 60));
    EXPECT_NE (button->getIcon(), nullptr);
    EXPECT_TRUE (button->isBound());
}

// Renders a skin whose images are drawn from descriptions rather than code colours. It sets four
// parameters from outside and checks that the knob and fader moved. The picture is written to the
// temp folder at double size for viewing.
TEST (SkinWidgets, ADrawnSkinShowsTheWidgetsAtTheirValues)
{
    const auto images =
        R"(<Background resource="bg.png" w="420" h="200" colour="FF2B2F33">)"
        R"(  <Box x="10" y="10" w="400" h="36" colour="FF383C40" corner="6"/>)"
        R"(  <Box x="10" y="56" w="400" h="134" colour="FF383C40" corner="6"/>)"
        R"(</Background>)"
        R"(<Knob resource="knob_32.png" size="56" frames="32" colour="FF3A8EDB"/>)"
        R"(<Button resource="power_4.png" w="48" h="24" frames="4" caption="ON" height="12"/>)"
        R"(<Button resource="tap_2.png" w="48" h="24" frames="2" caption="TAP" height="12"/>)"
        R"(<Switch resource="mode_3.png" w="24" h="60" frames="3"/>)"
        R"(<Button resource="thumb_1.png" w="30" h="14" frames="1"/>)"
        R"(<Meter resource="vu_16.png" w="12" h="100" frames="16" segments="10"/>)";

    const auto controls =
        R"(<PresetNameDisplay name="PresetName" x="20" y="16" w="380" h="24" param="Name" showPrevNext="1")"
        R"(  txtCol="FFE6E6E6" bkgCol="FF1C1F22"><font height="15"/></PresetNameDisplay>)"
        R"(<ImgKnob name="Knob" x="30" y="80" img="knob_32.png" param="Level"/>)"
        R"(<ImgButton name="Power" x="110" y="90" img="power_4.png" toggle="1" param="Power"/>)"
        R"(<ImgButton name="Tap" x="110" y="130" img="tap_2.png" param="Hold"/>)"
        R"(<ImgSwitch name="Mode" x="190" y="76" img="mode_3.png" style="Vertical" thumb="20" param="Mode"/>)"
        R"(<ImgSlider name="Fader" x="250" y="66" thumb="thumb_1.png" h="118" param="Steps"/>)"
        R"(<ImgAnim name="Meter" x="320" y="76" img="vu_16.png" param="Level"/>)"
        R"(<ImgKnob name="NoStrip" x="340" y="76" param="Level"/>)";

    WidgetParameters parameters;
    TestSkin test (layoutText (images, "<PluginEditor><Panel name=\"Root\" background=\"bg.png\"><controls>"
                                       + juce::String (controls) + "</controls></Panel></PluginEditor>"));
    // As in WidgetRig, the skin is rebuilt over this test's own parameters before the root is
    // built.
    test.skin = std::make_unique<PackageSkin> (parameters, test.file, package_fixtures::signingKeys().publicKey);
    auto root = test.buildRoot();
    ASSERT_NE (root, nullptr) << test.skin->getErrorText();

    auto* knob = dynamic_cast<ImgKnob*> (test.skin->findComponentByName ("Knob"));
    auto* fader = dynamic_cast<ImgSlider*> (test.skin->findComponentByName ("Fader"));
    ASSERT_NE (knob, nullptr);
    ASSERT_NE (fader, nullptr);

    const auto knobBefore = render (*knob);
    // Compares pixel by pixel over a's size; both images come from renders of the same knob.
    const auto differs = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;

        return false;
    };

    const std::pair<const char*, float> values[] { { "Level", 0.7f }, { "Power", 1.0f }, { "Mode", 1.0f }, { "Steps", 2.0f } };
    for (const auto& [name, value] : values)
        parameters.getParameterByName (name)->setValue (value, true);
    // One delivery after all four writes brings every widget up to date.
    DeferredUpdater::deliverAllPending();

    // The knob turned; the fader's thumb sits at its value, centred on the travel's position.
    EXPECT_EQ (knob->getFrame(), 22);
    EXPECT_TRUE (differs (render (*knob), knobBefore));
    // thumb_1.png is 14 high, so the thumb's centre starts 7 down and travels 118 - 14 = 104
    // pixels. Steps 2 lies 5/6 of the way from -3 to 3, and the top is the maximum. The centre is
    // therefore at 7 + 104 / 6, truncated to 24.
    const auto thumbCentre = (int) (7.0f + (118.0f - 14.0f) * (1.0f - 5.0f / 6.0f));
    const auto faderImage = render (*fader);
    EXPECT_NE (faderImage.getPixelAt (15, thumbCentre).getAlpha(), 0);
    // Row 110 lies well below the thumb, and its transparency shows that nothing is drawn for the
    // track.
    EXPECT_EQ (faderImage.getPixelAt (15, 110).getAlpha(), 0) << "no track is drawn";

    auto* display = dynamic_cast<PresetNameDisplay*> (test.skin->findComponentByName ("PresetName"));
    ASSERT_NE (display, nullptr);
    // Both arrows are forced visible so the picture shows them.
    display->getPreviousArrow()->setVisible (true);
    display->getNextArrow()->setVisible (true);

    const auto image = render (*root);
    gui_test::writePng (image.rescaled (image.getWidth() * 2, image.getHeight() * 2),
                        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vornaxel-skin-widgets.png"));
}
