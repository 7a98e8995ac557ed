/*
 * Keeps one process-wide registry that maps a package path and content digest to a shared cache
 * entry. The registry holds entries only weakly, so an entry dies with the last skin that holds
 * it. Each Entry guards its own image and typeface maps with its own mutex, separate from the
 * registry mutex that guards lookups.
 */
#include "gui/skin/SkinPackageCache.h"

#include <map>

namespace
{
struct Registry
{
    std::mutex lock;
    std::map<juce::String, std::weak_ptr<SkinPackageCache::Entry>> entries;

    void dropExpired()
    {
        // Expired slots are pruned on every get and count, so the map only grows with packages
        // that are in use.
        for (auto it = entries.begin(); it != entries.end();)
            it = it->second.expired() ? entries.erase (it) : std::next (it);
    }

    static Registry& get()
    {
        // A function-local static is initialised on first use, and C++ makes that initialisation
        // thread-safe.
        static Registry registry;
        return registry;
    }
};
} // namespace

juce::Image SkinPackageCache::Entry::getImage (const juce::String& name, const std::function<std::optional<juce::Image>()>& decode)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (const auto found = images.find (name); found != images.end())
        return found->second;

    // decode runs under the entry's lock, so a second caller for the same name waits and then
    // finds the result.
    const auto decoded = decode();

    if (! decoded.has_value())
        return {};

    images.emplace (name, *decoded);
    return *decoded;
}

juce::Typeface::Ptr SkinPackageCache::Entry::getTypeface (const juce::String& name, const std::function<juce::Typeface::Ptr()>& make)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (const auto found = typefaces.find (name); found != typefaces.end())
        return found->second;

    auto typeface = make();
    typefaces.emplace (name, typeface);
    return typeface;
}

std::shared_ptr<SkinPackageCache::Entry> SkinPackageCache::get (const juce::File& packageFile, const juce::String& contentDigest)
{
    // The newline separates path from digest, so the same file with new signed content gets a
    // fresh key.
    const auto key = packageFile.getFullPathName() + "\n" + contentDigest;
    auto& registry = Registry::get();
    const std::lock_guard<std::mutex> guard (registry.lock);
    registry.dropExpired();

    // operator[] inserts an empty weak slot for a new key, whose lock() then yields null and falls
    // through to creating an entry.
    auto& slot = registry.entries[key];

    if (auto entry = slot.lock())
        return entry;

    auto entry = std::make_shared<Entry>();
    slot = entry;
    return entry;
}

int SkinPackageCache::getNumLiveEntries()
{
    auto& registry = Registry::get();
    const std::lock_guard<std::mutex> guard (registry.lock);
    registry.dropExpired();
    return (int) registry.entries.size();
}
