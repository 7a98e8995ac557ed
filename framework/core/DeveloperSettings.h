#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

/** Developer options read from "superpowers.xml" in the user-data folder. A released build
    (branch "master") never reads it, and a file is kept only when its "passcode" matches the
    build's check; otherwise every option reads false.

    The build holds no pass phrase: only the lower-case hex SHA-256 of the expected passcode,
    handed in as passcodeSha256 (empty keeps the settings off).

    A value type: built once during set-up, afterwards only read. */
class DeveloperSettings
{
public:
    static constexpr const char* fileName = "superpowers.xml";

    /** Empty settings: every option false. */
    DeveloperSettings() = default;

    [[nodiscard]] static DeveloperSettings read (const juce::File& userDataFolder,
                                                 const juce::String& branch,
                                                 const juce::String& passcodeSha256);

    /** True when a file was read and its passcode matched. */
    [[nodiscard]] bool isAccepted() const noexcept { return tree.isValid(); }

    /** A root property as bool; false when missing. */
    [[nodiscard]] bool getOption (const juce::Identifier& name) const;

    /** A property of the first "Content" entry under "ContentTypes" whose name is exactly the
        content type's name; false when there is none. */
    [[nodiscard]] bool getContentTypeOption (const juce::String& contentTypeName,
                                             const juce::Identifier& name) const;

    [[nodiscard]] bool canLogActions() const        { return getOption ("canLogActions"); }
    [[nodiscard]] bool isPrintScreenAllowed() const { return getOption ("printScreenAllowed"); }

    /** The accepted settings without their passcode; invalid when not accepted. */
    [[nodiscard]] const juce::ValueTree& getTree() const noexcept { return tree; }

    /** True when the passcode text hashes to the check. Empty check or passcode: false. */
    [[nodiscard]] static bool passcodeMatches (const juce::String& passcode,
                                               const juce::String& passcodeSha256);

private:
    juce::ValueTree tree;
};
