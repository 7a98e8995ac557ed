/*
 * Owns pop-up components in an open list and moves each retired one to a second list. That list is
 * emptied from an asynchronous notification, so a pop-up is deleted only after the call that
 * retired it has returned.
 */
#include "gui/OwnedPopups.h"

#include <algorithm>

OwnedPopups::OwnedPopups()
    : retiredDeletion ([this] { deleteRetired(); })
{
}

OwnedPopups::~OwnedPopups()
{
    // Cancelled so that no pending deletion can run against this object once it is gone; any
    // pop-ups still held are deleted with the vectors.
    retiredDeletion.cancelPendingUpdate();
}

juce::Component* OwnedPopups::add (std::unique_ptr<juce::Component> popup)
{
    if (popup == nullptr)
        return nullptr;

    open.push_back (std::move (popup));
    return open.back().get();
}

bool OwnedPopups::retire (juce::Component* popup)
{
    const auto it = std::find_if (open.begin(), open.end(), [popup] (const auto& p) { return p.get() == popup; });

    if (it == open.end())
        return false;

    retired.push_back (std::move (*it));
    open.erase (it);
    retiredDeletion.triggerUpdate();
    return true;
}

bool OwnedPopups::owns (const juce::Component* popup) const
{
    return std::any_of (open.begin(), open.end(), [popup] (const auto& p) { return p.get() == popup; });
}

void OwnedPopups::deleteRetired()
{
    // Taken off the list first: deleting a component may close or retire others.
    auto dying = std::move (retired);
    // Leaves the member list empty, so pop-ups retired while the others are being deleted go onto
    // a fresh list.
    retired.clear();
    dying.clear();
}
