/*
 * Tests for an image keyboard built from skin XML whose children are per-key picture strips.
 * keyboardElement lays white keys side by side and black keys across their seams, so the tests can
 * compute which key lies under a point. The checks cover how children map to notes and to the
 * range, how a key's frame is built from its own and its neighbours' held states, how mouse
 * presses reach the shared keyboard state and are released, how the timer lights keys from that
 * state, and how black-key shadows are placed and framed.
 */
#include "gui/widgets/ImgKeyboard.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/gui/SkinWidgetFixtures.h"

#include <gtest/gtest.h>

using namespace widget_fixtures;

namespace
{
/** A keyboard element from firstKey with one picture child per key: white keys 20 wide side
    by side, black keys over their seams. */
juce::String keyboardElement (int firstKey, int numChildren, const juce::String& extra = {})
{
    juce::String children;
    int x = 0;

    for (int i = 0; i < numChildren; ++i)
    {
        // A black key starts 6 pixels left of the next white key and does not advance x, so it
        // overlaps the seam between two white keys.
        if (ImgKeyboard::isBlackNote (firstKey + i))
            children << "<key x=\"" << (x - 6) << "\" y=\"0\" img=\"black_8.png\"/>";
        else
        {
            children << "<key x=\"" << x << "\" y=\"0\" img=\"white_8.png\"/>";
            x += 20;
        }
    }

    // The range always covers 25 notes, firstKey to firstKey + 24, so extra children fall beyond
    // it.
    return "<ImgKeyboard w=\"300\" h=\"100\" firstKey=\"" + juce::String (firstKey) + "\" lastKey=\""
         + juce::String (firstKey + 24) + "\" " + extra + ">" + children + "</ImgKeyboard>";
}

struct ImgKeyboardFixture : ::testing::Test
{
    WidgetSkin skin { "<PluginEditor><Panel/></PluginEditor>" };
};
}

TEST_F (ImgKeyboardFixture, ChildrenMapToNotesFromTheFirstKey)
{
    auto keyboard = skin.build<ImgKeyboard> (keyboardElement (48, 26));
    EXPECT_EQ (keyboard->getRangeStart(), 48);
    EXPECT_EQ (keyboard->getRangeEnd(), 72);
    EXPECT_TRUE (keyboard->getKey (48).getStrip().hasImage());
    EXPECT_TRUE (keyboard->getKey (72).getStrip().hasImage());
    // The 26th child lies beyond the range: stored, never drawn.
    EXPECT_TRUE (keyboard->getKey (73).getStrip().hasImage());
    EXPECT_FALSE (keyboard->getKey (47).getStrip().hasImage());
    // The range comes from the key's picture, 0 to 20, not from the 10 passed in.
    EXPECT_EQ (keyboard->getKeyPosition (48, 10.0f), juce::Range<float> (0.0f, 20.0f));

    // Pictures of 60 and 100: black keys take the upper 60 % of the height.
    EXPECT_FLOAT_EQ (keyboard->getBlackNoteLengthProportion(), 0.6f);
}

TEST_F (ImgKeyboardFixture, ChildrenPastNote127AreIgnored)
{
    // 20 children from 120 would reach 139 and lastKey says 144, yet the range stops at 127.
    auto keyboard = skin.build<ImgKeyboard> (keyboardElement (120, 20));
    EXPECT_EQ (keyboard->getRangeStart(), 120);
    EXPECT_EQ (keyboard->getRangeEnd(), 127);
    EXPECT_TRUE (keyboard->getKey (127).getStrip().hasImage());
}

TEST_F (ImgKeyboardFixture, FramesFollowTheKeyAndItsNeighbours)
{
    auto keyboard = skin.build<ImgKeyboard> (keyboardElement (48, 25, R"(left="1" right="1")"));
    const auto& key = keyboard->getKey (60);

    // With left and right enabled, key 60 adds 4 when held itself, 1 when note 59 is held and 2
    // when note 61 is held: all three give 7, and 62 is no neighbour, so 0.
    const struct { std::vector<int> held; int frame; } cases[] {
        { {}, 0 }, { { 61 }, 2 }, { { 59 }, 1 }, { { 60 }, 4 }, { { 59, 60, 61 }, 7 }, { { 62 }, 0 },
    };

    for (const auto& c : cases)
    {
        // Every key in range is released first so each case starts with nothing held.
        for (int note = 48; note <= 72; ++note)
            keyboard->setKeyHeld (note, false);

        for (auto note : c.held)
            keyboard->setKeyHeld (note, true);

        EXPECT_EQ (key.getFrame(), c.frame) << c.held.size();
    }
}

TEST_F (ImgKeyboardFixture, MousePlaysIntoTheStateAndTheReleaseEndsThePress)
{
    auto keyboard = skin.build<ImgKeyboard> (keyboardElement (48, 25));
    // JUCE finds a key only under a component in a window.
    editor_test::ignoreXErrors();
    keyboard->setVisible (true);
    keyboard->addToDesktop (0);
    auto& state = skin.manager->getKeyboardState();
    // Black keys cover the top 60 of the 100 rows, so y 90 always hits a white key.
    const auto whiteKeyY = 90.0f;   // below the black keys

    keyboard->mouseDown (mouseAt (*keyboard, { 5, whiteKeyY }, { 5, whiteKeyY }));
    EXPECT_EQ (keyboard->getLastNote(), 48);
    EXPECT_TRUE (keyboard->isKeyHeld (48));
    EXPECT_TRUE (state.isNoteOn (1, 48));

    // x 25 lies in the next white key (20 to 40), note 50; moving there releases 48.
    keyboard->mouseDrag (mouseAt (*keyboard, { 25, whiteKeyY }, { 5, whiteKeyY }));
    EXPECT_FALSE (keyboard->isKeyHeld (48));
    EXPECT_TRUE (keyboard->isKeyHeld (50));
    EXPECT_EQ (keyboard->getLastNote(), 50);

    // Released away from every key: the last key still lets go.
    keyboard->mouseUp (mouseAt (*keyboard, { 5, 500 }, { 5, whiteKeyY }, none));
    EXPECT_FALSE (keyboard->isKeyHeld (50));
    EXPECT_EQ (keyboard->getLastNote(), -1);
    EXPECT_FALSE (state.isNoteOn (1, 50));

    // Deleted while a key is held: the note does not hang.
    keyboard->mouseDown (mouseAt (*keyboard, { 45, whiteKeyY }, { 45, whiteKeyY }));
    EXPECT_TRUE (state.isNoteOn (1, 52));
    keyboard->removeFromDesktop();
    keyboard.reset();
    EXPECT_FALSE (state.isNoteOn (1, 52));
}

TEST_F (ImgKeyboardFixture, NotesFromTheStateLightKeysOnTheTimer)
{
    auto keyboard = skin.build<ImgKeyboard> (keyboardElement (48, 25, R"(left="1" right="1")"));
    // The timer copies held notes from the shared state: 61 shows 4, 60 shows 2 for its higher
    // neighbour and 62 shows 1 for its lower one.
    skin.manager->getKeyboardState().noteOn (1, 61, 1.0f);
    keyboard->timerCallback();
    EXPECT_TRUE (keyboard->isKeyHeld (61));
    EXPECT_EQ (keyboard->getKey (61).getFrame(), 4);
    EXPECT_EQ (keyboard->getKey (60).getFrame(), 2);
    EXPECT_EQ (keyboard->getKey (62).getFrame(), 1);

    skin.manager->getKeyboardState().noteOff (1, 61, 0.0f);
    keyboard->timerCallback();
    EXPECT_EQ (keyboard->getKey (60).getFrame(), 0);
}

TEST_F (ImgKeyboardFixture, ShadowFramesByBlackKeyAndState)
{
    auto plain = skin.build<ImgKeyboard> (keyboardElement (48, 25));
    EXPECT_FALSE (plain->getShadowStrip().hasImage());

    auto keyboard = skin.build<ImgKeyboard> (keyboardElement (48, 25, R"(blackKeyShadow="shadow_10.png" blackKeyShadowOfsX="2" blackKeyShadowOfsY="60")"));
    EXPECT_EQ (keyboard->getShadowStrip().getNumFrames(), 10);
    keyboard->setKeyHeld (49, true);
    EXPECT_EQ (keyboard->getShadowFrame (49), 1);
    EXPECT_EQ (keyboard->getShadowFrame (58), 8);

    // The held C sharp's shadow (frame 1) under its key: x = key start + 2, y = 60.
    const auto image = gui_test::render (*keyboard);
    // x is key 49's start (20 − 6 = 14) plus the offset 2 plus 3 pixels inside the shadow; y 62 is
    // 2 rows below its offset of 60.
    EXPECT_EQ (skin_fixtures::frameAt (image, 14 + 2 + 3, 62), 1);
}
