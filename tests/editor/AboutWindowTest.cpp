// The About panel of the delay: layout, texts and the close button.

#include "editor/AboutWindow.h"
#include "editor/VornaxelEditor.h"
#include "tests/effect/VornaxelProductRig.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

TEST (AboutWindow, LaysOutLogosAndTextsAndNamesLinuxInTheVersionLine)
{
    vornaxel_product_test::ProductRig rig;
    auto& editor = *rig.product().getEditor();

    AboutWindow about (editor, VornaxelEditor::getProductLogoSvg());
    about.setSize (950, 320);

    ASSERT_NE (about.getMakerLogo(), nullptr);
    EXPECT_EQ (about.getMakerLogo()->getBoundsInParent(), juce::Rectangle<int> (144 - 176, 160 - 176, 352, 352));

    auto& pane = about.getInfoPane();
    EXPECT_EQ (pane.getBounds(), juce::Rectangle<int> (288, 0, 662, 320));
    ASSERT_NE (pane.productLogo, nullptr);
    // The drawing is fitted to 85 pixels; its component rounds out to whole pixels on each side.
    EXPECT_NEAR (pane.productLogo->getBoundsInParent().getHeight(), 85, 3);
    EXPECT_NEAR (pane.productLogo->getBoundsInParent().getCentreX(), 331, 1);
    EXPECT_EQ (pane.closeButton.getBounds(), juce::Rectangle<int> (637, 0, 25, 25));
    EXPECT_EQ (pane.extraInfo.getBounds(), juce::Rectangle<int> (0, 250, 662, 60));

    EXPECT_EQ (pane.extraInfo.versionLabel.getText(),
               "Version " + rig.product().getVersion() + " - Linux 64bit VST3 ");
    EXPECT_EQ (pane.extraInfo.webLink.getButtonText(), rig.product().getWebPage());
    EXPECT_TRUE (pane.extraInfo.rightsLabel.getText().contains ("All rights reserved."));

    // The build label only away from "master"; the product has no credits.
    EXPECT_EQ (about.getBuildLabel().isVisible(), rig.product().getBranch() != "master");
    EXPECT_FALSE (about.getCreditsText().isVisible());

    gui_test::writePng (gui_test::render (about), juce::File ("/tmp/vornaxel-about.png"));

    // The close button hides the window; its owner deletes it.
    about.setVisible (true);
    pane.closeButton.triggerClick();
    gui_test::pumpMessages();
    EXPECT_FALSE (about.isVisible());
    EXPECT_FALSE (about.getCreditsText().isTimerRunning());
}

TEST (AboutWindow, TheWordmarksLettersStandApartAsOnThePanel)
{
    vornaxel_product_test::ProductRig rig;
    AboutWindow about (*rig.product().getEditor(), VornaxelEditor::getProductLogoSvg());
    about.setSize (950, 320);
    auto& logo = *about.getInfoPane().productLogo;
    const auto image = gui_test::render (logo);

    // The letters are white; the underline below them is not.
    const auto isLetter = [&] (int x, int y) { return image.getPixelAt (x, y).getBlue() > 128; };
    std::vector<std::pair<int, int>> letters;
    int top = image.getHeight(), bottom = 0;

    for (int x = 0; x < image.getWidth(); ++x)
    {
        bool ink = false;

        for (int y = 0; y < image.getHeight(); ++y)
            if (isLetter (x, y))
            {
                ink = true;
                top = std::min (top, y);
                bottom = std::max (bottom, y + 1);
            }

        if (ink && (letters.empty() || letters.back().second != x))
            letters.emplace_back (x, x + 1);
        else if (ink)
            letters.back().second = x + 1;
    }

    ASSERT_EQ (letters.size(), 8u);

    // The panel's wordmark leaves a quarter of the letter height between upright neighbours and
    // a little less beside a diagonal (5 and 3 pixels at 19).
    const auto height = (double) (bottom - top);

    for (size_t i = 1; i < letters.size(); ++i)
    {
        const auto gap = (letters[i].first - letters[i - 1].second) / height;
        EXPECT_GT (gap, 0.12) << "before letter " << i;
        EXPECT_LT (gap, 0.35) << "before letter " << i;
    }
}
