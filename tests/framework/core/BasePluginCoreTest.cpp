/*
 * Tests how TestCore pushes parameters, with TestCore logging the begin and end of each push and
 * recording every index it pushed. By default it pushes each parameter in the manager's position
 * order. With ranges set, it pushes only indices inside them that exist. With skipPush set, it
 * pushes nothing but still logs the bracket.
 */
#include "tests/framework/core/BasePluginTestProduct.h"

#include <gtest/gtest.h>

using namespace base_plugin_test;

TEST (BasePluginCore, PushesEveryParameterInTheManagersOrderByDefault)
{
    TestProduct product;
    std::vector<std::string> log;
    TestCore core (product, log);

    core.pushAllParameters();

    const auto& manager = product.getParameterManager();
    std::vector<int> expected;

    // The expected list is built by position, so it checks the manager's order rather than
    // ascending index order.
    for (int position = 0; position < manager.getNumParameters(); ++position)
        expected.push_back (manager.getParameterAt (position)->getIndex());

    EXPECT_EQ (core.pushed, expected);
    EXPECT_EQ (log, (std::vector<std::string> { "core:push-begin", "core:push-end" }));
}

TEST (BasePluginCore, PushesOnlyTheRangesSkippingMissingIndices)
{
    TestProduct product;
    std::vector<std::string> log;
    TestCore core (product, log);
    // From the ranges 5–8 and 100–102 only 6 and 100 are expected. Indices in those ranges that
    // the product lacks are skipped, not pushed.
    core.ranges = makeRanges ({ { 5, 8 }, { 100, 102 } });

    core.pushAllParameters();

    EXPECT_EQ (core.pushed, (std::vector<int> { 6, 100 }));
}

TEST (BasePluginCore, SkippingThePushKeepsTheBracket)
{
    TestProduct product;
    std::vector<std::string> log;
    TestCore core (product, log);
    // Even with no parameter pushed, the begin/end pair must still be logged.
    core.skipPush = true;

    core.pushAllParameters();

    EXPECT_TRUE (core.pushed.empty());
    EXPECT_EQ (log, (std::vector<std::string> { "core:push-begin", "core:push-end" }));
}
