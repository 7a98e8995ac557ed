/*
 * Test helpers for ParameterManager. The subclass answers isLocked from a public set of indices
 * that tests fill. The factory builds a manager from the embedded product table. The two free
 * functions build index ranges from start/end pairs and feed XML text to a manager as raw UTF-8
 * bytes.
 */
#pragma once

#include "framework/parameters/ParameterManager.h"

#include "VornaxelBinaryData.h"

#include <memory>
#include <set>
#include <string>
#include "tests/support/TemporaryFolder.h"

namespace testing_support
{
    /** A manager whose isLocked answers from a set, as a product's padlock would. */
    class LockingParameterManager : public ParameterManager
    {
    public:
        using ParameterManager::ParameterManager;

        /* An index counts as locked exactly when it is in the set; the set starts empty, so
           nothing is locked until a test assigns to it. */
        bool isLocked (int index) const override { return locked.count (index) != 0; }

        std::set<int> locked;
    };

    /** The product's manager as the plug-in base sets it up: built-ins, table, table defaults. */
    inline std::unique_ptr<LockingParameterManager> makeProductManager()
    {
        auto manager = std::make_unique<LockingParameterManager> (VornaxelBinaryData::PluginParameters_xml,
                                                                  VornaxelBinaryData::PluginParameters_xmlSize);
        manager->loadParameterTable();
        /* Runs after loadParameterTable, so the stored defaults include the table rows as well as
           the built-ins; getTableDefaultText relies on this snapshot. */
        manager->storeDefaultValues();
        return manager;
    }

    inline ParameterManager::IndexRanges ranges (std::initializer_list<std::pair<int, int>> list)
    {
        ParameterManager::IndexRanges result;

        for (const auto& [start, end] : list)
            result.add ({ start, end });

        return result;
    }

    inline void loadTableText (ParameterManager& manager, const juce::String& xml)
    {
        /* The std::string keeps the UTF-8 bytes alive across the call, and the length passed is
           the byte count rather than the character count. */
        const auto utf8 = xml.toStdString();
        manager.loadParameterTable (utf8.data(), (int) utf8.size());
    }

}
