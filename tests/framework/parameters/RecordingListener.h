#pragma once

#include "framework/parameters/Parameter.h"

#include <functional>
#include <string>
#include <vector>

/** Records every call it gets, into its own counters and an optional shared log
    ("name:changed", "name:begin", "name:end"), and runs an optional action on a change. */
struct RecordingListener : public Parameter::Listener
{
    explicit RecordingListener (std::string nameToUse = "listener", std::vector<std::string>* logToUse = nullptr)
        : name (std::move (nameToUse)), log (logToUse) {}

    void parameterChanged (Parameter* parameter) override
    {
        ++changes;
        record ("changed");

        if (onChange)
            onChange (parameter);
    }

    void gestureBegin (Parameter*) override { ++begins; record ("begin"); }
    void gestureEnd (Parameter*) override { ++ends; record ("end"); }

    void record (const char* event)
    {
        if (log != nullptr)
            log->push_back (name + ":" + event);
    }

    std::string name;
    std::vector<std::string>* log;
    std::function<void (Parameter*)> onChange;
    int changes = 0;
    int begins = 0;
    int ends = 0;
};

/** Logs what reaches one parameter's synchronous listeners ("value", "begin", "end") for as
    long as it lives. */
struct GestureLog : public Parameter::Listener
{
    explicit GestureLog (Parameter& p) : parameter (p)  { parameter.addSynchronousListener (this); }
    ~GestureLog() override                              { parameter.removeSynchronousListener (this); }

    void parameterChanged (Parameter*) override  { events.push_back ("value"); }
    void gestureBegin (Parameter*) override      { events.push_back ("begin"); }
    void gestureEnd (Parameter*) override        { events.push_back ("end"); }

    Parameter& parameter;
    std::vector<std::string> events;
};
