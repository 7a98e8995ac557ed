#include "tests/support/EmptyAudioProcessor.h"

// The smallest plug-in with an editor: no parameters, its input passed through, a window of a fixed
// size that only paints itself. Built for the hosting checks alone, to tell what a host does with
// any plug-in's window from what it does with the product's.
namespace
{
class PlainEditor : public juce::AudioProcessorEditor
{
public:
    explicit PlainEditor (juce::AudioProcessor& owner) : AudioProcessorEditor (owner)
    {
        setSize (400, 300);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::darkslategrey);
    }
};

class PlainProcessor : public EmptyAudioProcessor
{
public:
    PlainProcessor()
        : EmptyAudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo())
                                                .withOutput ("Output", juce::AudioChannelSet::stereo()))
    {
    }

    const juce::String getName() const override                   { return "Plain Editor"; }
    bool acceptsMidi() const override                             { return false; }
    bool hasEditor() const override                               { return true; }
    juce::AudioProcessorEditor* createEditor() override           { return new PlainEditor (*this); }
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PlainProcessor();
}
