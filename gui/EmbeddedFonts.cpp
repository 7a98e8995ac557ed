#include "gui/EmbeddedFonts.h"

#include "gui/EmbeddedResources.h"

namespace
{
    juce::Typeface::Ptr loadTypeface (const char* fileName)
    {
        const auto data = EmbeddedResources::get (fileName);
        jassert (! data.isEmpty());
        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }
}

namespace EmbeddedFonts
{
    juce::Typeface::Ptr getRegularTypeface()
    {
        static const juce::Typeface::Ptr typeface = loadTypeface ("DejaVuSans.ttf");
        return typeface;
    }

    juce::Typeface::Ptr getBoldTypeface()
    {
        static const juce::Typeface::Ptr typeface = loadTypeface ("DejaVuSans-Bold.ttf");
        return typeface;
    }

    juce::Typeface::Ptr getBrandTypeface()
    {
        static const juce::Typeface::Ptr typeface = loadTypeface ("DejaVuSansCondensed-Bold.ttf");
        return typeface;
    }

    juce::Font getRegularFont()
    {
        return juce::Font (getRegularTypeface()).withHeight (defaultHeight);
    }

    juce::Font getBoldFont()
    {
        return juce::Font (getBoldTypeface()).withHeight (defaultHeight);
    }

    juce::Typeface::Ptr getTypefaceFor (const juce::Font& font)
    {
        const auto& name = font.getTypefaceName();

        if (name == brandFamily || name == brandAlias)
            return getBrandTypeface();

        return font.isBold() ? getBoldTypeface() : getRegularTypeface();
    }
}
