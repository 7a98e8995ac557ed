#pragma once

#include "gui/ParameterController.h"

#include <array>

class Skin;

/**
    A room seen from above with two microphones and two speakers, each a point with a
    direction ray and a label, bound to the room's size and the objects' x, y and angle
    parameters. Dragging an object moves it and writes its x and y on release; the wheel zooms
    in powers of two around the mouse; dragging the floor pans the view.

    Units: one unit of the room's size is a hundredth of the view size at zoom 1; x runs from
    the left wall, y from the near (bottom) wall upwards; angles in degrees clockwise, a
    microphone's 0 pointing up, a speaker's down.
*/
class RoomVisualizer : public juce::Component
{
public:
    /** The largest room component side in pixels: zooming further scales no further. */
    static constexpr int maxRoomPixels = 1 << 15;

    class Room;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void zoomChanged (RoomVisualizer* visualizer) = 0;
    };

    class Room : public juce::Component,
                 public ParameterController
    {
    public:
        class Object : public ParameterController
        {
        public:
            Object (Room& owner, const juce::String& name, bool isSpeaker, int labelJustification, juce::Colour colour);

            void updateFromParameter (Parameter* parameter) override;
            void updatePosition();
            void setPosition (float x, float y);
            /** The label's three lines: name, position, displayed angle. */
            [[nodiscard]] juce::String getLabelText() const;
            void paint (juce::Graphics& g) const;

            Room& room;
            juce::String name;
            Parameter* xParam = nullptr;
            Parameter* yParam = nullptr;
            Parameter* angleParam = nullptr;
            bool isSpeaker = false;
            int labelJustification = 0;
            juce::Point<float> position;
            float xValue = 0.0f;
            float yValue = 0.0f;
            float angle = 0.0f;
            juce::Colour colour;
        };

        Room (RoomVisualizer& owner, Skin& skin, const juce::ValueTree& description);
        ~Room() override;

        void updateFromParameter (Parameter* parameter) override;
        void layout();
        void setZoom (float newZoom, juce::Point<int> anchor);

        void paint (juce::Graphics& g) override;
        void resized() override;
        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseMove (const juce::MouseEvent& e) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
        juce::MouseCursor getMouseCursor() override;

        [[nodiscard]] Object* findObjectAt (juce::Point<int> point);
        [[nodiscard]] std::array<Object*, 4> getObjects() noexcept { return { &mic1, &mic2, &speaker1, &speaker2 }; }

        RoomVisualizer& visualizer;
        juce::Viewport viewport;
        Parameter* widthParam = nullptr;
        Parameter* lengthParam = nullptr;
        Object mic1, mic2, speaker1, speaker2;
        int viewSize = 0;
        float zoom = 1.0f;
        float roomWidth = 0.0f;
        float roomLength = 0.0f;
        float diagonal = 0.0f;
        bool mouseInside = false;
        juce::Array<float> zoomLevels { 1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 64.0f, 128.0f, 256.0f, 512.0f };
        juce::Point<int> dragStartMouse;
        juce::Point<float> dragStartObject;
        bool dragging = false;
        Object* hoveredObject = nullptr;
        juce::Time lastWheelEventTime;
    };

    RoomVisualizer (const juce::ValueTree& description, Skin& skin);
    ~RoomVisualizer() override;

    void resized() override;

    void addListener (Listener* listener)     { listeners.add (listener); }
    void removeListener (Listener* listener)  { listeners.remove (listener); }

    [[nodiscard]] Room& getRoom() noexcept { return room; }

private:
    friend class Room;

    Room room;
    juce::ListenerList<Listener> listeners;
};
