/*
 * The three embedded faces load together into one singleton on the first call to any getter. Each
 * is wrapped by FallbackTypeface, so characters they lack can be drawn from system faces; every
 * font and look-up here reads that singleton.
 */
#include "gui/EmbeddedFonts.h"

#include "gui/EmbeddedResources.h"
#include "gui/FallbackTypeface.h"

namespace
{
    juce::Typeface::Ptr loadTypeface (const char* fileName)
    {
        const auto data = EmbeddedResources::get (fileName);
        // A name with no embedded file only trips this assertion in debug builds; the empty block
        // then makes createFor return a null typeface.
        jassert (! data.isEmpty());
        return FallbackTypeface::createFor (data.getData(), data.getSize());
    }

    /** Made once, released when JUCE shuts down (the typefaces' glyph caches are JUCE objects
        that must be gone by then). */
    class EmbeddedTypefaces : private juce::DeletedAtShutdown
    {
    public:
        // Clearing the instance means a getInstance after shutdown makes a new one rather than
        // returning the deleted one.
        ~EmbeddedTypefaces() override  { clearSingletonInstance(); }

        const juce::Typeface::Ptr regular { loadTypeface ("DejaVuSans.ttf") };
        const juce::Typeface::Ptr bold { loadTypeface ("DejaVuSans-Bold.ttf") };
        const juce::Typeface::Ptr brand { loadTypeface ("DejaVuSansCondensed-Bold.ttf") };

        JUCE_DECLARE_SINGLETON (EmbeddedTypefaces, false)
    };

    JUCE_IMPLEMENT_SINGLETON (EmbeddedTypefaces)
}

namespace EmbeddedFonts
{
    juce::Typeface::Ptr getRegularTypeface()    { return EmbeddedTypefaces::getInstance()->regular; }
    juce::Typeface::Ptr getBoldTypeface()       { return EmbeddedTypefaces::getInstance()->bold; }
    juce::Typeface::Ptr getBrandTypeface()      { return EmbeddedTypefaces::getInstance()->brand; }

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

        // Either brand name picks the brand face whatever the font's style.
        if (name == brandFamily || name == brandAlias)
            return getBrandTypeface();

        return font.isBold() ? getBoldTypeface() : getRegularTypeface();
    }
}
