#pragma once

#include "framework/parameters/Parameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ParameterManager;

/**
    The mix-in of every widget that shows or edits plug-in parameters.

    A controller binds to parameters by name, follows them through their asynchronous
    notification (message thread, several changes folded into one call) and tells its own
    listeners after the user changed a parameter through the widget.

    Two rules keep widget and parameter from fighting:
    - every write from the widget sits inside one change gesture: continuous edits bracket
      themselves with beginEdit / endEdit, and a one-off write outside them makes a gesture of
      its own;
    - nothing is written while the widget is being updated from its parameter, so a widget
      that sets its own state in updateFromParameter never writes that state back.

    Message thread only, except that widget constructors (and so the binding calls) may run on
    the skin-loading thread under the message-manager lock.
*/
class ParameterController : public Parameter::Listener
{
public:
    /** Told after the user changed a parameter through a controller. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void controllerChanged (ParameterController* controller) = 0;
    };

    ParameterController() = default;
    /** Ends an edit still open (a widget destroyed mid-drag) and unbinds from every parameter. */
    ~ParameterController() override;

    ParameterController (const ParameterController&) = delete;
    ParameterController& operator= (const ParameterController&) = delete;

    //==============================================================================
    // Binding

    /** Binds one parameter: refused (parameterRefused, false) when null, not accepted or
        already bound. A bound parameter configures the widget (parameterAdded) and is shown
        (updateFromParameter) before this returns. */
    bool addParameter (Parameter* parameter);

    /** Binds the parameter named exactly by the element's "param" attribute; false when the
        attribute is absent or the parameter was refused. */
    bool bindFromDescription (const juce::ValueTree& element, const ParameterManager& manager);

    /** On a "parameters" element, binds the parameter named by "name" of every "param" child,
        in document order; other children and other elements bind nothing. */
    void bindListFromDescription (const juce::ValueTree& element, const ParameterManager& manager);

    /** Unbinds from every parameter, ending an open edit first. */
    void clearParameters();

    [[nodiscard]] const juce::Array<Parameter*>& getParameters() const noexcept  { return parameters; }
    /** The parameter a single-valued widget shows and edits; null when unbound. */
    [[nodiscard]] Parameter* getParameter() const noexcept  { return parameters.getFirst(); }
    [[nodiscard]] bool isBound() const noexcept             { return ! parameters.isEmpty(); }

    /** Whether a double click on the widget sets its parameter back to the preset's value. */
    bool doubleClickReverts = true;

    //==============================================================================
    // Listeners: called the last added first; one may remove itself, or delete the widget,
    // during the call.

    /** Adds a listener once; null is ignored. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    [[nodiscard]] bool hasListener (Listener* listener) const  { return listeners.contains (listener); }

    /** Tells every listener that the user changed a parameter through this controller. Never
        call it for a change that came from the parameter. */
    void notifyListeners();

    //==============================================================================
    // Editing the first bound parameter

    /** Begins a change gesture on the first bound parameter, once; a widget calls it where it
        decides to edit (at the mouse press). Ignored while unbound or while updating from the
        parameter. */
    void beginEdit();
    /** Ends what beginEdit began, whatever happened in between. */
    void endEdit();
    [[nodiscard]] bool isEditing() const noexcept  { return editedParameter != nullptr; }

    // One user step. Each writes with notification, then tells the listeners when the stored
    // value changed, and answers whether it did. Nothing is written while updating from the
    // parameter or while unbound. Outside an edit, these open and close a gesture of their own.
    bool writeNormalisedValue (float value);
    bool writeValue (float value);
    bool writeIntValue (int value);
    bool writeBoolValue (bool value);

    /** True while the widget is being told its parameter's value: writes are dropped then. */
    [[nodiscard]] bool isUpdatingFromParameter() const noexcept  { return updatingFromParameter > 0; }

    //==============================================================================
    /** The parameter's asynchronous notification: shows the new value. */
    void parameterChanged (Parameter* parameter) override;

    /** Whether the widget can show this parameter's class. */
    virtual bool acceptsParameter (Parameter*)       { return true; }
    /** Shows the parameter's current value. Never writes back. */
    virtual void updateFromParameter (Parameter*)    {}
    /** Takes range, steps or item names from a newly bound parameter. */
    virtual void parameterAdded (Parameter*)         {}
    /** A parameter could not be bound; nothing is reported by default. */
    virtual void parameterRefused (Parameter*)       {}

private:
    template <typename Write>
    bool writeStep (Write&& write);
    void showParameter (Parameter* parameter);

    juce::Array<Parameter*> parameters;
    juce::ListenerList<Listener> listeners;
    Parameter* editedParameter = nullptr;
    int updatingFromParameter = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ParameterController)
};

/**
    Links a juce::Button to its controller's first parameter, for button widgets bound to a
    parameter.

    JUCE calls a button's state-change hooks on hover, on press and on silent toggle changes,
    so a widget that writes from them writes back values it never edited. This link writes
    only on a real click (juce::Button::Listener::buttonClicked: mouse release over the button,
    keyboard or triggerClick), as one complete gesture, and shows the parameter with
    dontSendNotification, which raises no click.

    Create it in the widget's constructor after the button is set up and call
    showParameter from the controller's updateFromParameter.
*/
class ButtonParameterLink : private juce::Button::Listener
{
public:
    ButtonParameterLink (juce::Button& button, ParameterController& controller);
    ~ButtonParameterLink() override;

    /** Shows the first bound parameter's state as the toggle state, silently. */
    void showParameter();

private:
    void buttonClicked (juce::Button*) override;

    juce::Button& button;
    ParameterController& controller;

    JUCE_DECLARE_NON_COPYABLE (ButtonParameterLink)
};
