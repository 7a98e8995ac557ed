/*
 * Shared helpers for the user-path tests. Instance runs a TestProduct through its full setup
 * sequence over caller-owned folder roots, and tears it down by deleting the editor before the
 * product. The free helpers write files with their parent folders, sort names, list item names
 * from a source, and read one attribute from each "item" element of an XML file.
 */
#pragma once

#include "framework/content/UserPathContent.h"
#include "tests/framework/core/BasePluginTestProduct.h"

#include <memory>

namespace user_paths_test
{
    /** One product instance set up over folders that outlive it, so a second instance can read
        what the first one left. */
    struct Instance
    {
        explicit Instance (const TestSupport::TemporaryFolder& folders,
                           std::unique_ptr<base_plugin_test::TestProduct> productToUse = std::make_unique<base_plugin_test::TestProduct>())
            : product (std::move (productToUse))
        {
            /* The roots are set before initialise, and the remaining calls run in the order a host
               start-up uses. */
            product->setFolderRoots (folders.roots());
            product->initialise();
            product->createProcessingObjects();
            product->completeSetup();
            product->setupCompleted();
        }

        ~Instance()
        {
            /* The editor is deleted while the product still exists. */
            product->deleteEditor();
            product.reset();
        }

        /* Both accessors use content kind 0. */
        [[nodiscard]] juce::File settings() const     { return product->getContentSettingsFolder (0); }
        [[nodiscard]] juce::File userPaths() const    { return product->getUserPathsFile (0); }

        std::unique_ptr<base_plugin_test::TestProduct> product;
    };

    /* Creates missing parent folders first; the default text "x" makes the file non-empty. */
    inline juce::File makeFile (const juce::File& file, const juce::String& text = "x")
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

    inline juce::StringArray sorted (juce::StringArray names)
    {
        /* The sort is case-sensitive, so the order is the same everywhere. */
        names.sort (false);
        return names;
    }

    inline juce::StringArray itemNamesOf (ContentSource& source)
    {
        juce::StringArray names;

        for (auto* item : source.getAllItems())
            names.add (item->name);

        return names;
    }

    /** The "name" attributes of the file's "item" children, in file order. */
    inline juce::StringArray namesInFile (const juce::File& file, const char* attribute = "name")
    {
        juce::StringArray names;

        /* A missing or unparsable file yields an empty array, just like a file with no items. The
           attribute read from each item is the one passed in. */
        if (auto xml = juce::parseXML (file))
            for (auto* item : xml->getChildWithTagNameIterator ("item"))
                names.add (item->getStringAttribute (attribute));

        return names;
    }
}
