/*
 * Tests DeveloperSettings::read, which takes a folder, a branch name and a check and reads
 * superpowers.xml from that folder. An accepted file exposes its root attributes as options and
 * its ContentTypes children as per-content-type options. A refused, missing or unreadable file
 * leaves every answer false. writeSettings gives the root element an arbitrary name and spells its
 * two options "1" and "true", so both forms must read as on.
 */
#include "framework/core/DeveloperSettings.h"

#include <gtest/gtest.h>
#include "tests/support/TemporaryFolder.h"

namespace
{
    // Upper-case MD5 of the phrase "correct horse battery staple", and the SHA-256 of that text,
    // both computed outside this code base.
    constexpr const char* passcode = "9CC2AE8A1BA7A93DA39B46FC1019C481";
    constexpr const char* check = "bd8faae227ee77a070af9f5d7c731aa9aff9079aafc3e95b55086b312c013e85";

    class DeveloperSettingsTest : public ::testing::Test
    {
    protected:
        void writeSettings (const juce::String& code)
        {
            ASSERT_TRUE (folder.getChildFile ("superpowers.xml").replaceWithText (
                "<anything passcode=\"" + code + "\" printScreenAllowed=\"1\" canLogActions=\"true\">"
                "<ContentTypes><Content name=\"Presets\" canRewriteUserContent=\"1\"/></ContentTypes>"
                "</anything>"));
        }

        TestSupport::TemporaryFolder temporary;
        const juce::File& folder = temporary.root;
    };
}

TEST_F (DeveloperSettingsTest, AcceptsOnlyTheRightPasscodeOnBranchesOtherThanMaster)
{
    struct Case { const char* branch; juce::String code; juce::String check; bool accepted; };
    // Branch names matching master in any case are refused. The check may differ in case from the
    // expected hash, but the passcode must match exactly, so a lower-cased passcode and one a
    // character short are refused, as are an empty passcode and an empty check.
    const Case cases[] = {
        { "feature/x", passcode, check, true },
        { "feature/x", passcode, juce::String (check).toUpperCase(), true },
        { "master", passcode, check, false },
        { "MASTER", passcode, check, false },
        { "feature/x", juce::String (passcode).toLowerCase(), check, false },
        { "feature/x", "9CC2AE8A1BA7A93DA39B46FC1019C48", check, false },
        { "feature/x", "", check, false },
        { "feature/x", passcode, "", false },
    };

    for (const auto& k : cases)
    {
        writeSettings (k.code);
        const auto settings = DeveloperSettings::read (folder, k.branch, k.check);

        EXPECT_EQ (settings.isAccepted(), k.accepted) << k.branch << " " << k.code;
        // Both options are set in every file written, so each is on exactly when the file is
        // accepted.
        EXPECT_EQ (settings.isPrintScreenAllowed(), k.accepted) << k.branch << " " << k.code;
        EXPECT_EQ (settings.canLogActions(), k.accepted) << k.branch << " " << k.code;
    }
}

TEST_F (DeveloperSettingsTest, AcceptedSettingsDropThePasscodeAndAnswerOptions)
{
    writeSettings (passcode);
    const auto settings = DeveloperSettings::read (folder, "develop", check);

    ASSERT_TRUE (settings.isAccepted());
    EXPECT_FALSE (settings.getTree().hasProperty ("passcode"));
    EXPECT_FALSE (settings.getOption ("missing"));
    EXPECT_TRUE (settings.getContentTypeOption ("Presets", "canRewriteUserContent"));
    EXPECT_FALSE (settings.getContentTypeOption ("Presets", "ignoreFactoryFilter"));
    EXPECT_FALSE (settings.getContentTypeOption ("DelayModels", "canRewriteUserContent"));

    // A default-constructed DeveloperSettings answers like a refused one.
    const DeveloperSettings empty;
    EXPECT_FALSE (empty.isAccepted());
    EXPECT_FALSE (empty.isPrintScreenAllowed());
    EXPECT_FALSE (empty.getContentTypeOption ("Presets", "canRewriteUserContent"));
}

TEST_F (DeveloperSettingsTest, MissingMalformedOrDoctypeFilesLeaveEverythingOff)
{
    const auto file = folder.getChildFile ("superpowers.xml");
    // The second body would supply the right passcode only through an entity, yet it must still
    // leave everything off.
    const juce::String bodies[] = {
        "not xml at all",
        "<!DOCTYPE a [<!ENTITY p \"" + juce::String (passcode) + "\">]><a passcode=\"&p;\" canLogActions=\"1\"/>",
    };

    // The folder holds no settings file yet at this point.
    EXPECT_FALSE (DeveloperSettings::read (folder, "develop", check).isAccepted());

    for (const auto& body : bodies)
    {
        ASSERT_TRUE (file.replaceWithText (body));
        EXPECT_FALSE (DeveloperSettings::read (folder, "develop", check).canLogActions()) << body;
    }
}

TEST_F (DeveloperSettingsTest, TheFirstContentEntryWithTheExactNameDecides)
{
    // Only elements named Content count, and names match with case. The Other element and the
    // lower-case entry are skipped and the third entry decides, so the fourth, though it sets
    // canRewriteUserContent, is never reached.
    ASSERT_TRUE (folder.getChildFile ("superpowers.xml").replaceWithText (
        "<s passcode=\"" + juce::String (passcode) + "\"><ContentTypes>"
        "<Other name=\"Presets\" ignoreFactoryFilter=\"0\"/>"
        "<Content name=\"presets\" ignoreFactoryFilter=\"0\"/>"
        "<Content name=\"Presets\" ignoreFactoryFilter=\"1\"/>"
        "<Content name=\"Presets\" ignoreFactoryFilter=\"0\" canRewriteUserContent=\"1\"/>"
        "</ContentTypes></s>"));
    const auto settings = DeveloperSettings::read (folder, "develop", check);

    EXPECT_TRUE (settings.getContentTypeOption ("Presets", "ignoreFactoryFilter"));
    EXPECT_FALSE (settings.getContentTypeOption ("Presets", "canRewriteUserContent"));
    EXPECT_FALSE (settings.getContentTypeOption ("presets", "ignoreFactoryFilter"));
    EXPECT_FALSE (settings.getContentTypeOption ("Delay Models", "ignoreFactoryFilter"));
}
