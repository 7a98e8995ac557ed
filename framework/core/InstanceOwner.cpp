#include "framework/core/InstanceOwner.h"

#include "framework/core/RegularFile.h"
#include "framework/core/SafeXml.h"

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <cerrno>
 #include <csignal>
 #include <sys/types.h>
 #include <unistd.h>
#endif

namespace
{
    constexpr juce::int64 maxRecordBytes = 4096;

    juce::String readSmallFile (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        // Decoded as other outside text is: JUCE's own decoding reads past a text that is a
        // byte-order mark alone.
        return RegularFile::read (file, bytes, maxRecordBytes) ? SafeXml::decodeText (bytes.getData(), bytes.getSize()).trim()
                                                               : juce::String();
    }

    juce::File processFolder (juce::int64 processId)
    {
        return juce::File ("/proc").getChildFile (juce::String (processId));
    }

    /** Field 22 of /proc/<pid>/stat. The name before it may hold spaces and parentheses, so
        fields are counted from the last ')'. */
    juce::String startTimeOf (juce::int64 processId)
    {
       #if JUCE_LINUX
        const auto stat = readSmallFile (processFolder (processId).getChildFile ("stat"));
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", {});
        constexpr int startTimeField = 22 - 3;
        return fields.size() > startTimeField ? fields[startTimeField] : juce::String();
       #else
        juce::ignoreUnused (processId);
        return {};
       #endif
    }

    juce::String currentBootId()
    {
       #if JUCE_LINUX
        return readSmallFile (juce::File ("/proc/sys/kernel/random/boot_id"));
       #else
        return {};
       #endif
    }

    juce::String pidNamespaceOf (juce::int64 processId)
    {
       #if JUCE_LINUX
        const auto link = processFolder (processId).getChildFile ("ns").getChildFile ("pid");
        return link.isSymbolicLink() ? link.getNativeLinkedTarget() : juce::String();
       #else
        juce::ignoreUnused (processId);
        return {};
       #endif
    }

    bool differs (const juce::String& recorded, const juce::String& current)
    {
        return recorded.isNotEmpty() && current.isNotEmpty() && recorded != current;
    }

    // Keys of the record's "key=value" lines.
    const char* const processIdKey = "pid";
    const char* const startTimeKey = "start";
    const char* const bootIdKey = "boot";
    const char* const hostNameKey = "host";
    const char* const pidNamespaceKey = "pidns";
}

InstanceOwner InstanceOwner::ofProcess (juce::int64 processId)
{
    InstanceOwner owner;
    owner.processId = processId;
    owner.startTime = startTimeOf (processId);
    owner.bootId = currentBootId();
    owner.hostName = juce::SystemStats::getComputerName();
    owner.pidNamespace = pidNamespaceOf (processId);
    return owner;
}

juce::int64 InstanceOwner::thisProcessId()
{
   #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    return (juce::int64) ::getpid();
   #else
    return 0;
   #endif
}

InstanceOwner InstanceOwner::ofThisProcess()
{
    return ofProcess (thisProcessId());
}

std::optional<InstanceOwner> InstanceOwner::readFrom (const juce::File& folder)
{
    juce::StringPairArray values;

    for (const auto& line : juce::StringArray::fromLines (readSmallFile (folder.getChildFile (recordFileName))))
        if (line.containsChar ('='))
            values.set (line.upToFirstOccurrenceOf ("=", false, false).trim(), line.fromFirstOccurrenceOf ("=", false, false).trim());

    const auto idText = values[processIdKey];

    if (idText.isEmpty() || ! idText.containsOnly ("0123456789") || idText.length() > 18)
        return std::nullopt;

    InstanceOwner owner;
    owner.processId = idText.getLargeIntValue();
    owner.startTime = values[startTimeKey];
    owner.bootId = values[bootIdKey];
    owner.hostName = values[hostNameKey];
    owner.pidNamespace = values[pidNamespaceKey];

    if (owner.processId <= 0)
        return std::nullopt;

    return owner;
}

bool InstanceOwner::writeTo (const juce::File& folder) const
{
    juce::String text;
    text << processIdKey << "=" << processId << "\n"
         << startTimeKey << "=" << startTime << "\n"
         << bootIdKey << "=" << bootId << "\n"
         << hostNameKey << "=" << hostName.removeCharacters ("\r\n") << "\n"
         << pidNamespaceKey << "=" << pidNamespace << "\n";

    // The record lives in a temporary folder and matters only while this process runs: it is
    // not flushed to the disk, which would keep a host loading many instances waiting.
    return RegularFile::replace (folder.getChildFile (recordFileName), text, RegularFile::Flush::no);
}

InstanceOwner::Liveness InstanceOwner::check() const
{
    const auto current = ofThisProcess();

    // Another computer sharing the home folder has its own processes.
    if (hostName != current.hostName)
        return Liveness::unknown;

    // Nothing survives a restart of the computer.
    if (differs (bootId, current.bootId))
        return Liveness::gone;

    if (differs (pidNamespace, current.pidNamespace))
        return Liveness::unknown;

    if (processId == current.processId)
        return Liveness::alive;

   #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    if (processId <= 0 || processId > (juce::int64) std::numeric_limits<pid_t>::max())
        return Liveness::unknown;

    if (::kill ((pid_t) processId, 0) != 0 && errno == ESRCH)
        return Liveness::gone;

    // The number is taken, but perhaps by a process started after the owner had gone.
    return differs (startTime, startTimeOf (processId)) ? Liveness::gone : Liveness::alive;
   #else
    return Liveness::unknown;
   #endif
}
