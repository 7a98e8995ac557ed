// The safe XML reader on the largest documents it accepts and on hostile ones it refuses: the
// time one document costs, from its text to the parsed tree (or the refusal).

#include "framework/core/SafeXml.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace
{
    using Writer = std::function<void (juce::MemoryOutputStream&)>;

    // Runs write against an in-memory stream and returns the text it produced, so each document
    // exists as one string before timing begins.
    juce::String document (const Writer& write)
    {
        juce::MemoryOutputStream text;
        write (text);
        return text.toString();
    }

    /** Elements of perElement attributes each, under one root. */
    juce::String withAttributes (int count, int perElement, bool distinctNames)
    {
        return document ([=] (juce::MemoryOutputStream& text)
        {
            text << "<r>";

            for (int i = 0; i < count; ++i)
            {
                // Example: with count 4 and perElement 2, the text is <r><e n0="" n1=""/><e n0=""
                // n1=""/></r>. With distinctNames the names run n0 to n3 instead.
                if (i % perElement == 0)
                    text << (i == 0 ? "<e" : "/><e");

                text << " n" << (distinctNames ? i : i % perElement) << "=\"\"";
            }

            text << "/></r>";
        });
    }

    void parse (benchmark::State& state, const juce::String& text, bool accepted)
    {
        for (auto _ : state)
        {
            auto xml = SafeXml::parseText (text);

            if ((xml != nullptr) != accepted)
                state.SkipWithError ("unexpected result");

            benchmark::DoNotOptimize (xml);
        }

        // MB is the input size in millions of UTF-8 bytes.
        state.counters["MB"] = (double) text.getNumBytesAsUTF8() / 1.0e6;
    }

    void BM_AcceptedElements (benchmark::State& state)
    {
        // The static text is built on the first call only, outside the timed loop. elements - 1
        // children plus the root make exactly Bounds().elements elements.
        static const auto text = document ([] (juce::MemoryOutputStream& t)
        {
            t << "<r>";

            for (int i = 1; i < SafeXml::Bounds().elements; ++i)
                t << "<c a=\"1\"/>";

            t << "</r>";
        });

        parse (state, text, true);
    }

    void BM_AcceptedAttributes (benchmark::State& state)
    {
        const SafeXml::Bounds bounds;
        // The names repeat n0 up to n(perElement - 1) in every element, giving bounds.attributes
        // attributes in all.
        static const auto text = withAttributes (bounds.attributes, bounds.attributesPerElement, false);
        parse (state, text, true);
    }

    void BM_AcceptedNames (benchmark::State& state)
    {
        // Every attribute name is different, starting at n0, and a new element opens after every
        // 100 attributes.
        static const auto text = withAttributes (SafeXml::Bounds().distinctNames - 2, 100, true);
        parse (state, text, true);
    }

    void BM_RefusedRootOf1400000Attributes (benchmark::State& state)
    {
        // A single element carries all 1400000 attributes, each with its own name.
        static const auto text = withAttributes (1400000, 1400000, true);
        parse (state, text, false);
    }

    void BM_RefusedNesting (benchmark::State& state)
    {
        static const auto text = document ([] (juce::MemoryOutputStream& t)
        {
            // A million opening tags with no closing tags, so the document is deeply nested and
            // never closes.
            for (int i = 0; i < 1000000; ++i)
                t << "<a>";
        });

        parse (state, text, false);
    }
}

BENCHMARK (BM_AcceptedElements)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_AcceptedAttributes)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_AcceptedNames)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RefusedRootOf1400000Attributes)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RefusedNesting)->Unit (benchmark::kMillisecond);
