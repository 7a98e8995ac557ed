#include "framework/core/BasePlugin.h"

#include "editor/BasePluginEditor.h"
#include "framework/content/FileNames.h"
#include "framework/content/SideFile.h"
#include "framework/content/UserPathContent.h"
#include "framework/core/RegularFile.h"
#include "framework/core/SafeXml.h"

#include <algorithm>
#include <cerrno>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <unistd.h>
#endif

namespace
{
    constexpr const char* userPathsTag = "UserContentPaths";

    juce::StringArray splitExtensions (const juce::String& text)
    {
        auto extensions = juce::StringArray::fromTokens (text, ";", {});
        extensions.removeEmptyStrings();
        return extensions;
    }

    juce::String newUuid()
    {
        return juce::Uuid().toDashedString();
    }

    /** Removes the file (a link itself, not what it leads to), recording why it could not be
        removed as the thread's last failure; a file already gone counts as removed. */
    bool removeFile (const juce::File& file)
    {
       #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        const auto failure = ::unlink (file.getFullPathName().toRawUTF8()) == 0 ? 0 : errno;
       #else
        const auto failure = file.deleteFile() ? 0 : EIO;
       #endif

        RegularFile::setLastFailure (failure == ENOENT ? 0 : failure);
        return failure == 0 || failure == ENOENT;
    }
}

juce::File BasePlugin::getUserPathsFile (int contentType) const
{
    const auto folder = getContentSettingsFolder (contentType);
    return folder == juce::File() ? juce::File() : folder.getChildFile (userPathsFileName);
}

UserPathContent* BasePlugin::addUserContentPath (const juce::File& folder, const juce::StringArray& extensions,
                                                 int contentType, const juce::String& uuid)
{
    if (! isValidContentType (contentType))
        return nullptr;

    // The uuid names the source's side files, so it must be a plain file name.
    const auto id = FileNames::isValidName (uuid) ? uuid : newUuid();

    for (const auto& source : userContentSources)
        if (source->name == id)
            return source.get();

    userContentSources.push_back (std::make_unique<UserPathContent> (this, id, contentType, folder, extensions));
    userContentPaths[id] = { folder.getFullPathName(), extensions.joinIntoString (";"), contentType };
    saveUserContentPaths();
    return userContentSources.back().get();
}

bool BasePlugin::removeUserContentPath (const juce::String& uuid)
{
    const auto record = userContentPaths.find (uuid);

    if (record == userContentPaths.end())
        return false;

    for (auto source = userContentSources.begin(); source != userContentSources.end(); ++source)
    {
        if ((*source)->name == uuid)
        {
            // Whatever the editor shows of the source goes first.
            if (editor != nullptr)
                editor->contentSourceRemoving (source->get());

            (*source)->deleteSideFiles();
            userContentSources.erase (source);
            break;
        }
    }

    userContentPaths.erase (record);
    saveUserContentPaths();
    return true;
}

bool BasePlugin::hasUserContentPath (const juce::File& folder) const
{
    for (const auto& source : userContentSources)
        if (source->getRootFolder().getFullPathName().equalsIgnoreCase (folder.getFullPathName()))
            return true;

    return false;
}

bool BasePlugin::setUserContentPathFolder (const juce::String& uuid, const juce::String& newPath)
{
    const auto record = userContentPaths.find (uuid);

    if (record == userContentPaths.end() || record->second.path == newPath
        || ! juce::File::isAbsolutePath (newPath) || ! juce::File (newPath).isDirectory())
        return false;

    record->second.path = newPath;
    saveUserContentPaths();
    return true;
}

juce::Array<UserPathContent*> BasePlugin::getContentSourcesOfKind (int contentType) const
{
    juce::Array<UserPathContent*> result;

    for (const auto& source : userContentSources)
        if (source->contentType == contentType)
            result.add (source.get());

    return result;
}

void BasePlugin::loadUserContentPaths()
{
    userContentPaths.clear();
    std::map<juce::String, UserContentPath> read;

    for (int type = 0; type < juce::jmin (getNumContentTypes(), (int) numContentTypes); ++type)
    {
        const auto contents = SideFile::read (getUserPathsFile (type), userPathsTag);

        // A file that cannot be read may still hold the user's records: it is never written over.
        userPathsUnreadable[(size_t) type] = ! contents.usable;

        if (contents.root == nullptr)
            continue;

        for (const auto* item : contents.root->getChildIterator())
        {
            if (! item->getTagName().equalsIgnoreCase ("item"))
                continue;

            const auto path = item->getStringAttribute ("path");

            if (! juce::File::isAbsolutePath (path))
                continue;

            // A record without a usable uuid gets one now and keeps it: it is written back below,
            // so the next instance finds the same source instead of adding another.
            auto uuid = item->getStringAttribute ("uuid");

            if (! FileNames::isValidName (uuid))
                uuid = newUuid();

            read[uuid] = { path, item->getStringAttribute ("fileExtensions"), type };
        }
    }

    // Walks its own copy: every addition records itself in the member map.
    userContentPaths = read;
    userPathsSavingSuspended = true;

    for (const auto& [uuid, record] : read)
    {
        const auto exists = std::any_of (userContentSources.begin(), userContentSources.end(),
                                         [&uuid = uuid] (const auto& source) { return source->name == uuid; });

        if (! exists && addUserContentPath (juce::File (record.path), splitExtensions (record.fileExtensions),
                                            record.type, uuid) == nullptr)
            userContentPaths.erase (uuid);
    }

    userPathsSavingSuspended = false;

    if (! read.empty())
        saveUserContentPaths();
}

void BasePlugin::saveUserContentPaths()
{
    if (userPathsSavingSuspended)
        return;

    userPathsWriteFailure = juce::File();
    userPathsWriteFailureReason.clear();

    for (int type = 0; type < juce::jmin (getNumContentTypes(), (int) numContentTypes); ++type)
    {
        const auto file = getUserPathsFile (type);

        if (file == juce::File() || userPathsUnreadable[(size_t) type])
            continue;

        juce::XmlElement root (userPathsTag);

        for (const auto& [uuid, record] : userContentPaths)
        {
            if (record.type != type)
                continue;

            auto* item = root.createNewChildElement ("item");
            item->setAttribute ("uuid", uuid);
            item->setAttribute ("path", record.path);
            item->setAttribute ("fileExtensions", record.fileExtensions);
        }

        // A list that stays on the disk as it was brings its folders back at the next start,
        // whether it could not be written or could not be removed.
        const auto saved = root.getNumChildElements() > 0
                            ? FileNames::ensureFolder (file.getParentDirectory()) && SafeXml::writeFile (root, file)
                            : ! file.existsAsFile() || removeFile (file);

        if (! saved)
        {
            userPathsWriteFailure = file;
            userPathsWriteFailureReason = RegularFile::describeLastFailure();
        }
    }
}
