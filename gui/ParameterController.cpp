/*
 * Connects widgets to parameters in both directions. A change from a parameter arrives through
 * parameterChanged and is shown inside a counter that blocks writes. A user write goes through
 * writeStep, which wraps it in a change gesture and tells listeners only when the value or the
 * text changed. beginEdit and endEdit hold one gesture open across a continuous edit, and
 * clearParameters, which the destructor also calls, closes that gesture before unbinding.
 * ButtonParameterLink turns a button's clicks into writeBoolValue and shows the bool back without
 * sending a notification.
 */
#include "gui/ParameterController.h"

#include "framework/parameters/BoolParameter.h"
#include "framework/parameters/ParameterManager.h"

#include <utility>

namespace
{
const juce::Identifier paramAttribute ("param");
const juce::Identifier nameAttribute ("name");
const juce::Identifier parametersType ("parameters");
const juce::Identifier paramType ("param");
} // namespace

ParameterController::~ParameterController()
{
    clearParameters();
}

//==============================================================================
bool ParameterController::addParameter (Parameter* parameter)
{
    // Null, an unaccepted class and a duplicate all reach parameterRefused, whose argument may be
    // null.
    if (parameter == nullptr || ! acceptsParameter (parameter) || parameters.contains (parameter))
    {
        parameterRefused (parameter);
        return false;
    }

    // Stored first, so getParameter already returns it inside parameterAdded and
    // updateFromParameter; the listener is attached last.
    parameters.add (parameter);
    parameterAdded (parameter);
    showParameter (parameter);
    parameter->addListener (this);
    return true;
}

bool ParameterController::bindFromDescription (const juce::ValueTree& element, const ParameterManager& manager)
{
    if (! element.hasProperty (paramAttribute))
        return false;

    // If the name is not found and the lookup gives null, addParameter refuses it.
    return addParameter (manager.getParameterByName (element[paramAttribute].toString()));
}

void ParameterController::bindListFromDescription (const juce::ValueTree& element, const ParameterManager& manager)
{
    if (! element.hasType (parametersType))
        return;

    for (const auto& child : element)
        if (child.hasType (paramType))
            addParameter (manager.getParameterByName (child[nameAttribute].toString()));
}

void ParameterController::clearParameters()
{
    // The gesture is closed before unbinding, so no parameter is left with a gesture this
    // controller opened.
    endEdit();

    for (auto* parameter : parameters)
        parameter->removeListener (this);

    parameters.clear();
}

//==============================================================================
void ParameterController::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void ParameterController::removeListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.remove (listener);
}

void ParameterController::notifyListeners()
{
    // A listener may delete the widget; the walk then stops.
    struct Deleted
    {
        juce::WeakReference<ParameterController> controller;
        bool shouldBailOut() const noexcept  { return controller == nullptr; }
    };

    // callChecked stops the walk as soon as the weak reference clears, that is, once a listener
    // has destroyed this controller.
    listeners.callChecked (Deleted { this }, [this] (Listener& l) { l.controllerChanged (this); });
}

//==============================================================================
void ParameterController::beginEdit()
{
    // A second call while editing keeps the first gesture, and nothing starts while the parameter
    // is being shown.
    if (isEditing() || isUpdatingFromParameter())
        return;

    if (auto* parameter = getParameter())
    {
        // The edited parameter is remembered, so endEdit closes the gesture on that parameter even
        // if the bindings changed in between.
        editedParameter = parameter;
        parameter->beginChangeGesture();
    }
}

void ParameterController::endEdit()
{
    // The field is cleared before endChangeGesture runs, so an endEdit reached again from inside
    // that call does nothing.
    if (auto* parameter = std::exchange (editedParameter, nullptr))
        parameter->endChangeGesture();
}

template <typename Write>
bool ParameterController::writeStep (Write&& write)
{
    auto* parameter = getParameter();

    if (parameter == nullptr || isUpdatingFromParameter())
        return false;

    // A write during an open edit joins that gesture; otherwise it gets its own, which is closed
    // before the listeners are told.
    const auto ownGesture = ! isEditing();

    if (ownGesture)
        beginEdit();

    const auto valueBefore = parameter->getValue();
    const auto textBefore = parameter->getText();
    write (*parameter);
    const auto valueAfter = parameter->getValue();
    // The text is compared too: a write that keeps the value but changes the text counts as a
    // change, and a value the parameter keeps unchanged does not.
    const auto changed = valueAfter != valueBefore || parameter->getText() != textBefore;

    if (ownGesture)
        endEdit();

    if (changed)
        notifyListeners();

    return changed;
}

bool ParameterController::writeNormalisedValue (float value)
{
    return writeStep ([value] (Parameter& p) { p.setNormalisedValue (value, true); });
}

bool ParameterController::writeValue (float value)
{
    return writeStep ([value] (Parameter& p) { p.setValue (value, true); });
}

bool ParameterController::writeIntValue (int value)
{
    return writeStep ([value] (Parameter& p) { p.setIntValue (value, true); });
}

bool ParameterController::writeBoolValue (bool value)
{
    return writeStep ([value] (Parameter& p) { p.setBoolValue (value, true); });
}

//==============================================================================
void ParameterController::parameterChanged (Parameter* parameter)
{
    showParameter (parameter);
}

void ParameterController::showParameter (Parameter* parameter)
{
    // A counter rather than a flag, so nested shows return to the outer level; the setter restores
    // it when the scope ends.
    const juce::ScopedValueSetter<int> updating (updatingFromParameter, updatingFromParameter + 1);
    updateFromParameter (parameter);
}

//==============================================================================
ButtonParameterLink::ButtonParameterLink (juce::Button& buttonToUse, ParameterController& controllerToUse)
    : button (buttonToUse), controller (controllerToUse)
{
    button.addListener (this);
    // Shows the state at once, since the controller may already be bound.
    showParameter();
}

ButtonParameterLink::~ButtonParameterLink()
{
    // Detached here because the button may outlive the link and would otherwise call a destroyed
    // listener.
    button.removeListener (this);
}

void ButtonParameterLink::showParameter()
{
    if (auto* parameter = controller.getParameter())
        button.setToggleState (parameter->getBoolValue(), juce::dontSendNotification);
}

void ButtonParameterLink::buttonClicked (juce::Button*)
{
    auto* parameter = controller.getParameter();

    if (parameter == nullptr || controller.isUpdatingFromParameter())
        return;

    // A toggling button has already flipped its state; a plain one flips the parameter.
    const auto newState = button.getClickingTogglesState() ? button.getToggleState() : ! parameter->getBoolValue();
    const juce::Component::SafePointer<juce::Button> alive (&button);
    controller.writeBoolValue (newState);

    // The parameter may have refused the value; a listener may have deleted the widget.
    if (alive != nullptr)
        showParameter();
}
