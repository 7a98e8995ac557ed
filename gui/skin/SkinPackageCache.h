#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

/**
    What every skin read from the same package shares within the process: the images decoded
    from it and the typefaces made from its fonts, so that all instances of a plug-in showing
    the same skin hold one copy. A package is known by its full path and the digest of the
    signed content it was read from, so a file replaced on disk gets an entry of its own. An entry
    lives as long as a skin holds it.

    Any thread. An entry's lock is held while a missing item is made, so two skins never
    decode the same image twice.
*/
class SkinPackageCache
{
public:
    class Entry
    {
    public:
        /** The image kept under that name, or the one decode gives now; what decode leaves
            empty (a missing resource) is not kept and is asked for again next time. */
        [[nodiscard]] juce::Image getImage (const juce::String& name, const std::function<std::optional<juce::Image>()>& decode);

        /** The typeface kept under that name, or the one make gives now (kept, even null). */
        [[nodiscard]] juce::Typeface::Ptr getTypeface (const juce::String& name, const std::function<juce::Typeface::Ptr()>& make);

    private:
        std::mutex lock;
        std::unordered_map<juce::String, juce::Image> images;
        std::unordered_map<juce::String, juce::Typeface::Ptr> typefaces;
    };

    /** The entry of that package file and the digest of the content read from it, made when
        no skin holds one. */
    [[nodiscard]] static std::shared_ptr<Entry> get (const juce::File& packageFile, const juce::String& contentDigest);

    /** How many entries some skin still holds. */
    [[nodiscard]] static int getNumLiveEntries();
};
