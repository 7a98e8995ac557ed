/*
 * Checks how InstanceOwner::readFrom reads a record file whose text may begin with a mark. A file
 * holding only a mark gives no owner, and a marked record still gives its process id.
 */
#include "framework/core/InstanceOwner.h"

#include <gtest/gtest.h>

#include "tests/support/TemporaryFolder.h"

#include <optional>
#include <string>

TEST (InstanceOwner, RecordsAreReadAsOutsideTextIs)
{
    TestSupport::TemporaryFolder temporary;
    const auto folder = temporary.file ("instance");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    struct Case { const char* label; std::string bytes; std::optional<juce::int64> processId; };
    const Case cases[] = {
        { "a byte-order mark alone", "\xef\xbb\xbf", std::nullopt },
        { "a UTF-16 mark alone", "\xff\xfe", std::nullopt },
        { "a marked record", "\xef\xbb\xbfpid=42\nhost=a\n", 42 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Every case overwrites the same record file in one folder, so each read sees only that
        // case's bytes.
        temporary.write ("instance/" + juce::String (InstanceOwner::recordFileName), c.bytes);
        const auto owner = InstanceOwner::readFrom (folder);
        ASSERT_EQ (owner.has_value(), c.processId.has_value());

        if (owner.has_value())
            EXPECT_EQ (owner->processId, *c.processId);
    }
}
