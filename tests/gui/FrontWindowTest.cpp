/*
 * Tests FrontWindow, a layer that shows pop-ups, dialogs and menus over a window, and ScaledGui.
 * Window is both the component and its own FrontWindow: 800 x 600 and filled black. The Layer
 * fixture puts a Source at (700, 20, 60, 30); Source shows every entry, serves as most anchors and
 * records each frontWindowClosed call as a (closed, clicked) pair. The tests cover placement
 * against anchors, transient, modal and persistent entries, the cover under modal entries,
 * components deleted while shown and the order of closeAll. The ScaledGui tests check that scaled
 * bounds round outwards and that menu targets cover a widget through scaled parents.
 */
#include "gui/FrontWindow.h"
#include "gui/ScaledGui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The FrontWindow base is handed this same object as the component it covers; the cast selects the
// Component base.
struct Window : juce::Component, FrontWindow
{
    Window() : FrontWindow (static_cast<juce::Component&> (*this))
    {
        setSize (800, 600);
        setVisible (true);
    }

    // Closes every entry while the window is still whole, so each open entry gets its closing
    // callback.
    ~Window() override                         { closeAll(); }
    void paint (juce::Graphics& g) override    { g.fillAll (juce::Colours::black); }
};

/** Shows components and records what it is told of their closing. */
struct Source : juce::Component, FrontWindow::Callback
{
    void frontWindowClosed (juce::Component* closed, juce::Component* clicked) override
    {
        // In every case these tests check, clicked is null.
        closings.push_back ({ closed, clicked });
    }

    std::vector<std::pair<juce::Component*, juce::Component*>> closings;
};

using Closing = std::pair<juce::Component*, juce::Component*>;

struct Popup : juce::Component
{
    Popup (int w, int h)  { setSize (w, h); }
};

struct Layer : ::testing::Test
{
    // Source is at x 700, so its right edge at 760 lies 40 short of the window's 800; the
    // placement cases depend on this.
    Layer()
    {
        window.addAndMakeVisible (source);
        source.setBounds (700, 20, 60, 30);
    }

    Window window;
    Source source;
};
} // namespace

TEST_F (Layer, PlacesAgainstTheAnchorInsideTheWindow)
{
    constexpr auto left = juce::Justification::left, right = juce::Justification::right,
                   top = juce::Justification::top, bottom = juce::Justification::bottom,
                   centred = juce::Justification::centred;

    // Each case gives the popup size, its own justification, the anchor's justification, an
    // offset, a scale and the expected position. Too wide: 700 + 150 passes 800, so x becomes 650.
    // Right aligned: 760 - 50 = 710. Above: 20 - 40 is clamped to 0. Offset: 50 + 900 is clamped
    // to 600 - 40 = 560. Twice as large: 100 x 50 covers 200 x 100 centred on the anchor's x of
    // 730, and its left edge is clamped to 800 - 200 = 300.
    const struct { const char* what; int w, h, own, anchorFlags; juce::Point<int> offset; float scale; juce::Point<int> at; } cases[] {
        { "under the anchor, left aligned",      50, 40,  left | top,   left | bottom,  {},        1.0f, { 700, 50 } },
        { "too wide for the right edge",         150, 40, left | top,   left | bottom,  {},        1.0f, { 650, 50 } },
        { "right aligned to the anchor",         50, 40,  right | top,  right | bottom, {},        1.0f, { 710, 50 } },
        { "above the top edge",                  50, 40,  left | bottom, left | top,    {},        1.0f, { 700, 0 } },
        { "offset past the bottom",              50, 40,  left | top,   left | bottom,  { 0, 900 }, 1.0f, { 700, 560 } },
        { "larger than the window",              900, 700, left | top,  left | top,     {},        1.0f, { 0, 0 } },
        { "drawn twice as large",                100, 50, centred,      centred,        {},        2.0f, { 300, 0 } },
    };

    for (const auto& c : cases)
    {
        Popup popup (c.w, c.h);
        // The transform makes the popup cover w * scale by h * scale pixels of the window, and
        // placement must use that size.
        popup.setTransform (juce::AffineTransform::scale (c.scale));
        EXPECT_EQ (window.placeComponent (popup, &source, c.own, c.anchorFlags, c.offset), c.at) << c.what;
    }

    // Centred in the window and drawn at twice its size: 400 - 100 and 300 - 50, halved.
    Popup dialog (100, 50);
    dialog.setTransform (juce::AffineTransform::scale (2.0f));
    // Finds the window through source and centres the dialog there.
    FrontWindow::showCentred (&source, &dialog);
    EXPECT_EQ (dialog.getPosition(), juce::Point<int> (150, 125));
    EXPECT_EQ (window.getLocalArea (&dialog, dialog.getLocalBounds()), juce::Rectangle<int> (300, 250, 200, 100));
}

// The widget at (100, 100) inside a panel scaled by 1.5 sits at (150, 150) in the window and is 30
// x 15, so its bottom is at 165; the popup is placed there.
TEST_F (Layer, TheAnchorIsFoundThroughScaledAncestors)
{
    juce::Component panel, widget;
    window.addAndMakeVisible (panel);
    panel.setBounds (0, 0, 400, 300);
    panel.setTransform (juce::AffineTransform::scale (1.5f));
    panel.addAndMakeVisible (widget);
    widget.setBounds (100, 100, 20, 10);

    Popup popup (40, 20);
    FrontWindow::showAt (&widget, &popup, &widget, 0, juce::Justification::bottom);
    EXPECT_EQ (popup.getPosition(), juce::Point<int> (150, 165));
    // Both the widget and the popup now shown in the layer lead to the same window.
    EXPECT_EQ (FrontWindow::findFrontWindow (&widget), &window);
    EXPECT_EQ (FrontWindow::findFrontWindow (&popup), &window);
}

// Showing the same popup again keeps one entry. A second transient popup closes the first, removes
// it from the window and reports (first, nullptr).
TEST_F (Layer, ASecondTransientPopupClosesTheFirst)
{
    Popup first (50, 50), second (50, 50);
    FrontWindow::showAt (&source, &first, &source, 0, 0);
    FrontWindow::showAt (&source, &first, &source, 0, 0);
    EXPECT_EQ (window.getNumEntries(), 1);
    EXPECT_TRUE (first.isVisible());
    EXPECT_EQ (first.getParentComponent(), &window);

    FrontWindow::showAt (&source, &second, &source, 0, 0);
    EXPECT_FALSE (window.isShown (&first));
    EXPECT_FALSE (first.isVisible());
    EXPECT_EQ (first.getParentComponent(), nullptr);
    EXPECT_TRUE (window.isShown (&second));
    ASSERT_EQ (source.closings.size(), 1u);
    EXPECT_EQ (source.closings[0], Closing (&first, nullptr));
}

// A transient menu gets no cover. A modal dialog gets one that fills the window, lies above source
// and lies below the dialog.
TEST_F (Layer, TheCoverLiesUnderModalEntriesOnly)
{
    Popup dialog (200, 100), alert (100, 50), menu (30, 30);

    FrontWindow::showAt (&source, &menu, &source, 0, 0);
    EXPECT_FALSE (window.isCoverShown());

    // A modal entry closes nothing below it and lies over the cover, which fills the window.
    FrontWindow::showCentred (&source, &dialog);
    ASSERT_TRUE (window.isCoverShown());
    EXPECT_EQ (window.getCover().getBounds(), window.getLocalBounds());
    EXPECT_GT (window.getIndexOfChildComponent (&dialog), window.getIndexOfChildComponent (&window.getCover()));
    EXPECT_GT (window.getIndexOfChildComponent (&window.getCover()), window.getIndexOfChildComponent (&source));

    // The cover veils what is under it: white at a quarter over black.
    auto image = window.createComponentSnapshot ({ 0, 0, 10, 10 });
    // White at a quarter alpha over black gives 255 * 0.25, about 64 in red.
    EXPECT_EQ (image.getPixelAt (5, 5).getRed(), 64);

    // The cover follows a resize of the window.
    window.setSize (1000, 700);
    EXPECT_EQ (window.getCover().getBounds(), window.getLocalBounds());

    // Two stacked dialogs: the cover stays until the last one goes.
    FrontWindow::showCentred (&source, &alert);
    // Returns true because it hid a shown entry; the dialog is still there, so the cover stays.
    EXPECT_TRUE (window.hideComponent (&alert));
    EXPECT_TRUE (window.isCoverShown());

    // Hiding the component directly is noticed too: the entry is dropped, the cover goes and the
    // callback is made.
    dialog.setVisible (false);
    EXPECT_FALSE (window.isCoverShown());
    EXPECT_FALSE (window.isShown (&dialog));
    EXPECT_EQ (source.closings.back(), Closing (&dialog, nullptr));
    // False when the component is no longer an entry.
    EXPECT_FALSE (window.hideComponent (&dialog));
}

// A persistent panel survives the window being hidden, which closes transient entries. Hiding the
// panel closes the menu shown above it first.
TEST_F (Layer, PersistentEntriesSurviveWhatClosesTransientOnes)
{
    Popup panel (100, 100), menu (30, 30);
    FrontWindow::showComponent (&source, &panel, nullptr, 0, 0, {}, FrontWindow::persistentMode);
    FrontWindow::showAt (&source, &menu, &panel, 0, 0);

    // Hiding the window closes the transient entry only.
    window.setVisible (false);
    EXPECT_FALSE (window.isShown (&menu));
    EXPECT_TRUE (window.isShown (&panel));
    window.setVisible (true);

    // Hiding the persistent one closes the transient entries above it first.
    FrontWindow::showAt (&source, &menu, &panel, 0, 0);
    EXPECT_TRUE (window.hideComponent (&panel));
    // closings[0] is the menu closed when the window was hidden.
    ASSERT_EQ (source.closings.size(), 3u);
    EXPECT_EQ (source.closings[1].first, &menu);
    EXPECT_EQ (source.closings[2].first, &panel);
    EXPECT_EQ (window.getNumEntries(), 0);
}

// Deleting a shown component removes its entry and the cover without a callback, both for a modal
// dialog and for a transient menu.
TEST_F (Layer, AComponentDeletedWhileShownIsDroppedWithoutACallback)
{
    auto dialog = std::make_unique<Popup> (100, 100);
    FrontWindow::showCentred (&source, dialog.get());
    dialog.reset();

    EXPECT_EQ (window.getNumEntries(), 0);
    EXPECT_FALSE (window.isCoverShown());
    EXPECT_TRUE (source.closings.empty());

    // A transient pop-up deleted by its owner is dropped too.
    auto menu = std::make_unique<Popup> (50, 50);
    FrontWindow::showAt (&source, menu.get(), nullptr, 0, 0);
    menu.reset();
    EXPECT_TRUE (source.closings.empty());
    EXPECT_EQ (window.getNumEntries(), 0);

    // Nothing without a layer, or without a component.
    Popup loose (10, 10);
    juce::Component outside;
    // outside has no window with a layer, so nothing is shown; a null component is ignored.
    FrontWindow::showCentred (&outside, &loose);
    FrontWindow::showCentred (&source, nullptr);
    EXPECT_EQ (loose.getParentComponent(), nullptr);
    EXPECT_EQ (window.getNumEntries(), 0);
}

// closeAll reports c, then b, then a, the newest first whatever the mode, and takes the cover
// away.
TEST_F (Layer, CloseAllReportsEveryEntryTopFirst)
{
    Popup a (10, 10), b (10, 10), c (10, 10);
    FrontWindow::showCentred (&source, &a);
    FrontWindow::showComponent (&source, &b, nullptr, 0, 0, {}, FrontWindow::persistentMode);
    FrontWindow::showAt (&source, &c, nullptr, 0, 0);

    window.closeAll();
    ASSERT_EQ (source.closings.size(), 3u);
    EXPECT_EQ (source.closings[0].first, &c);
    EXPECT_EQ (source.closings[1].first, &b);
    EXPECT_EQ (source.closings[2].first, &a);
    EXPECT_FALSE (window.isCoverShown());
}

//==============================================================================
namespace
{
struct ScaledWindow : juce::Component, ScaledGui
{
    // The 900 x 600 size is a choice of these tests.
    explicit ScaledWindow (float scale) : ScaledGui (scale)  { setSize (900, 600); }
};
} // namespace

// The area divided by 1.5 gives x 6.67, y 5, right 27.33, bottom 18.33, rounded outwards to (6, 5,
// 22, 14), with the scale set as the transform. A scale of 0 leaves the area unscaled.
TEST (ScaledGui, ScaledBoundsCoverTheAreaRoundedOutwards)
{
    juce::Component component;
    ScaledGui::setScaledBounds (1.5f, component, { 10.0f, 7.5f, 31.0f, 20.0f });
    EXPECT_EQ (component.getBounds(), juce::Rectangle<int> (6, 5, 22, 14));
    EXPECT_EQ (component.getTransform(), juce::AffineTransform::scale (1.5f));

    ScaledGui::setScaledBounds (0.0f, component, { 1.0f, 2.0f, 3.0f, 4.0f });
    EXPECT_EQ (component.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
}

// The target is added to the editor, shown, takes no clicks, and covers the widget's area. Through
// the panel's 1.5 scale the widget spans (49.5, 25.5, 31.5, 16.5) in the editor, and dividing by
// 1.5 gives (33, 17, 21, 11).
TEST (ScaledGui, APopupMenuTargetCoversTheWidgetOnScreen)
{
    ScaledWindow editor (1.5f);
    juce::Component panel, widget;
    editor.addAndMakeVisible (panel);
    panel.setBounds (0, 0, 600, 400);
    panel.setTransform (juce::AffineTransform::scale (1.5f));
    panel.addAndMakeVisible (widget);
    widget.setBounds (33, 17, 21, 11);

    EXPECT_EQ (ScaledGui::findScaledGui (&widget), &editor);

    const auto onScreen = editor.getLocalArea (&widget, widget.getLocalBounds().toFloat());
    ScaledGui::PopupMenuTargetComponent target (widget);
    EXPECT_EQ (target.getParentComponent(), &editor);
    EXPECT_TRUE (target.isVisible());
    bool clicks = true, childClicks = true;
    target.getInterceptsMouseClicks (clicks, childClicks);
    // Neither the target nor its children take clicks, so clicks go to what lies under it.
    EXPECT_FALSE (clicks || childClicks);

    const auto covered = editor.getLocalArea (&target, target.getLocalBounds().toFloat());
    EXPECT_TRUE (covered.contains (onScreen));
    EXPECT_EQ (target.getBounds(), (onScreen / 1.5f).getSmallestIntegerContainer());

    // Without an editor it stays loose.
    juce::Component loose;
    // With no ScaledGui above it, the target stays without a parent and hidden.
    ScaledGui::PopupMenuTargetComponent none (loose);
    EXPECT_EQ (none.getParentComponent(), nullptr);
    EXPECT_FALSE (none.isVisible());
}
