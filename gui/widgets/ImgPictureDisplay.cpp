/*
 * Loads the listed skin pictures, skipping any the skin cannot supply, and paints the one at the
 * current index unscaled; with none loaded it paints a grey outlined box instead.
 */
#include "gui/widgets/ImgPictureDisplay.h"

#include "gui/skin/Skin.h"

ImgPictureDisplay::ImgPictureDisplay (const juce::ValueTree& description, Skin& skin)
{
    setTopLeftPosition ((int) description.getProperty ("x"), (int) description.getProperty ("y"));
    setSize ((int) description.getProperty ("w"), (int) description.getProperty ("h"));

    for (const auto& picture : description.getChildWithName ("pictures"))
    {
        const auto image = skin.getImage (picture.getProperty ("file").toString());

        if (image.isValid())
            pictures.add (image);
    }
}

bool ImgPictureDisplay::setFrame (int index)
{
    if (pictures.isEmpty())
        return false;

    // Out-of-range indices clamp: with three pictures, 7 shows picture 2 and -1 shows picture 0.
    current = juce::jlimit (0, pictures.size() - 1, index);
    repaint();
    return true;
}

void ImgPictureDisplay::paint (juce::Graphics& g)
{
    // current stays 0 when nothing loaded, so this test is what selects the grey box.
    if (current < pictures.size())
    {
        g.drawImageAt (pictures.getReference (current), 0, 0);
        return;
    }

    g.fillAll (juce::Colour (0xff808080));
    g.drawRect (getLocalBounds());
}
