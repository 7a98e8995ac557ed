// The side files kept beside a source's items. The first byte chooses the file the rest is: the
// user's tag groups ("User.filter", read over the factory's groups and written back), the user
// tags (".tagging") or the favourites (".favorites") of a user folder source, each read, changed
// and saved as the browser does.
#include "fuzz/FuzzSupport.h"
#include "browser/UserFilterFile.h"
#include "effect/Vornaxel.h"
#include "framework/content/UserPathContent.h"
#include "framework/core/SafeXml.h"

#include <cstddef>
#include <cstdint>

namespace
{
    const char* const factoryFilter = R"(<Filter name="Factory">
  <group name="Type" tags="Slapback|Doubler|Rhythmic|Ping Pong"/>
  <group name="Character" tags="Clean|Warm|Dark"/>
  <group name="Tempo" tags="Synced|Free"/>
</Filter>)";

    void readFilter (const std::uint8_t* data, size_t size)
    {
        const auto factory = FilterDesign::fromXmlText (factoryFilter);
        const auto file = fuzz::writeScratchFile ("User.filter", data, size);

        UserFilterFile userFile (file);
        const auto user = userFile.read (factory);
        auto shown = UserFilterFile::merge (factory, user);
        (void) shown.addGroup ("Added", { "New", "Clean" }, false);
        (void) userFile.write (shown, factory);

        // The design as text, the way the factory's own filter is read.
        (void) FilterDesign::fromXmlText (SafeXml::decodeText (data, size)).toValueTree();
    }

    void readTagging (const std::uint8_t* data, size_t size)
    {
        auto& source = fuzz::userFolderSource();
        fuzz::writeFile (source.userTagging.getFile(), data, size);

        source.userTagging.load ({});
        source.userTagging.set ("a.wav", { "Warm", "New" });
        (void) source.userTagging.save();
        source.refresh (true);
    }

    void readFavourites (const std::uint8_t* data, size_t size)
    {
        auto& source = fuzz::userFolderSource();
        fuzz::writeFile (source.favourites.getFile(), data, size);

        source.favourites.load ({});
        (void) source.favourites.toggle ("b.wav");
        (void) source.favourites.save();
        source.refresh (true);
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    // Made at the first input whichever file it is, so that none pays for it alone.
    (void) fuzz::userFolderSource();

    switch (fuzz::takeByte (data, size) % 3)
    {
        case 0:  readFilter (data, size); break;
        case 1:  readTagging (data, size); break;
        default: readFavourites (data, size); break;
    }

    fuzz::deliverPending();
    return 0;
}
