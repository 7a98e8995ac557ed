#pragma once

#include "framework/content/ContentItemInfo.h"
#include "framework/content/ContentTypeInfo.h"
#include "framework/content/LoadedSample.h"
#include "framework/core/DeferredUpdater.h"
#include "framework/core/HostEnvironment.h"
#include "framework/core/PluginLayoutIdentifiers.h"
#include "framework/core/ProcessContext.h"
#include "framework/core/SampleRateConstants.h"
#include "framework/core/SoftwareDesignation.h"
#include "framework/core/StringPair.h"
#include "framework/parameters/Parameter.h"
#include "framework/parameters/Preset.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class BasePluginCore;
class BasePluginEditor;
class ContentItem;
class ContentSource;
class DeveloperSettings;
class MidiControl;
class ParameterManager;
class PluginFolders;
class PresetChangeDetector;
class UserPathContent;
struct FolderRoots;

/**
    The framework base of every effect product. Not an audio processor itself: the host adapter
    owns one product object derived from it and forwards every host call to it.

    It owns the parameter manager, the host-automation slots, the MIDI controller map, the content
    types, the per-instance folders and developer settings, and the editor; the DSP core belongs
    to the product and is reached through getCore. It listens synchronously to every parameter and
    passes changes on to the host. The product overrides the virtual hooks below, each of which
    has a neutral default unless it is pure.

    Life: constructor (parameters exist), initialise (folders, settings, presets, host slots), the
    product's createProcessingObjects (DSP core), completeSetup (core filled, editor created,
    default states applied). The adapter deletes the editor (deleteEditor) before the product.

    Threads:
    - Construction, both set-up phases, the editor and destruction: message thread.
    - process: audio thread; allocates nothing and takes no lock of its own.
    - prepareToPlay and release: the host's preparation thread, never during process.
    - The parameter listener runs on whatever thread wrote the parameter (the audio thread for
      automation and MIDI controllers); it takes only the slot map's lock, for a lookup.
    - State save and restore run on the host's calling thread; the editor's part of the state
      is read from a guarded copy and applied on the message thread (see BasePluginEditor).
    - The core lock guards every call into the DSP core except its preparation and the push of
      all parameters at set-up.
*/
class BasePlugin : public Parameter::Listener,
                   public SoftwareDesignation,
                   public PluginLayoutIdentifiers
{
public:
    using IndexRanges = juce::Array<juce::Range<int>>;

    static constexpr int numContentTypes = 32;
    static constexpr int maxHostSlots = 512;

    /** Content types the state keeps for itself: parameters saved with the state but never with
        presets, and the parameters the editor saves in its element. */
    static constexpr int notPresetableContentType = 29;
    static constexpr int editorContentType = 30;

    static constexpr int realtimeQualityIndex = 100009;
    static constexpr int offlineQualityIndex = 100010;
    static constexpr const char* qualityParameterName = "Processing Quality";
    static constexpr const char* realtimeQualityName = "Real-time Processing Quality";
    static constexpr const char* offlineQualityName = "Offline Processing Quality";

    /** The product builds its manager (holding its parameter table) and hands it over; the table
        is read here. */
    explicit BasePlugin (std::unique_ptr<ParameterManager> parameterManager);
    ~BasePlugin() override;

    BasePlugin (const BasePlugin&) = delete;
    BasePlugin& operator= (const BasePlugin&) = delete;

    //==============================================================================
    // Set-up, called once each by the adapter

    /** First phase: folders, developer settings and action log, sample slots, parameter
        listening, presets, user content paths, host-automation slots, the MIDI map's
        application name. */
    void initialise();

    /** Second phase, after createProcessingObjects: pushes every parameter into the core, creates
        the editor, applies the embedded and the user's default state, records the host defaults,
        captures every content type and, in a test host, applies the state dump. */
    void completeSetup();

    /** The adapter, before initialise. Tests may leave it unset: nothing then reaches a host. */
    void setAdapter (juce::AudioProcessor* adapterToUse) noexcept   { adapter = adapterToUse; }
    [[nodiscard]] juce::AudioProcessor* getAdapter() const noexcept { return adapter; }

    /** Before initialise. Until then the plug-in sees an undefined wrapper in an unnamed host. */
    void setHostEnvironment (std::unique_ptr<HostEnvironment> environment);
    [[nodiscard]] const HostEnvironment& getHostEnvironment() const noexcept { return *hostEnvironment; }

    /** Before initialise: where the folders are made. Defaults to the user's real folders. */
    void setFolderRoots (const FolderRoots& roots);

    /** Message thread: stops the editor's timer and deletes it. The adapter's destructor calls
        it before deleting the plug-in. */
    void deleteEditor();

    //==============================================================================
    // Parameter listener

    void parameterChanged (Parameter* parameter) override;
    void gestureBegin (Parameter* parameter) final   { parameterGestureBegin (parameter); }
    void gestureEnd (Parameter* parameter) final     { parameterGestureEnd (parameter); }

    virtual void parameterGestureBegin (Parameter* parameter);
    virtual void parameterGestureEnd (Parameter* parameter);

    //==============================================================================
    // Hooks for the product

    [[nodiscard]] virtual bool producesMidi() const;
    [[nodiscard]] virtual int getLatencySamples() const;
    /** How long the output rings on after the input falls silent; hosts may stop processing
        sooner and cut it off. */
    [[nodiscard]] virtual double getTailLengthSeconds() const;
    /** The ranges whose automatable parameters get host slots. */
    [[nodiscard]] virtual IndexRanges getPresetParameterRanges() const;
    /** True publishes 512 empty slots that the user fills from the editor. */
    [[nodiscard]] virtual bool hasHostAutomationMap() const;
    [[nodiscard]] virtual bool isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layout) const;
    [[nodiscard]] virtual juce::String getPresetsFolderName() const;
    [[nodiscard]] virtual bool hasPresets() const = 0;
    [[nodiscard]] virtual int getNumPresetParameters() const;
    /** One range [0, getNumPresetParameters), empty when that is negative. */
    [[nodiscard]] virtual IndexRanges createPresetParameterRanges() const;
    [[nodiscard]] virtual juce::String getPresetVersion() const;
    [[nodiscard]] virtual int getNumContentTypes() const;
    [[nodiscard]] virtual juce::String getContentTypeName (int contentType) const;
    /** Exact name comparison; -1 when unknown. */
    [[nodiscard]] virtual int getContentTypeIndex (const juce::String& name) const;
    [[nodiscard]] virtual juce::File getUserContentFolder (int contentType) const;
    [[nodiscard]] virtual juce::File getContentSettingsFolder (int contentType) const;
    /** True: applying an item resets the in-range parameters it does not list. */
    [[nodiscard]] virtual bool resetsUnlistedParameters (int contentType) const;
    /** Fills the target from the live parameters; a null target does nothing. */
    virtual void capturePreset (Preset* target, int contentType);
    /** Applies an item to the parameters; a null item does nothing. Call between
        beginContentChange and endContentChange. */
    virtual void loadContentItem (Preset* item, int contentType);
    virtual void setContentNameText (const juce::String& text, int contentType);
    /** Opens a content change: the core hears of it and the type's change detector is suppressed. */
    virtual void beginContentChange (int contentType);
    /** Closes a content change: the core hears of it, the current item is recaptured when asked,
        the modified mark "*" is dropped, and the content-changed callback is posted. */
    virtual void endContentChange (Preset* item, int contentType, bool recapture);
    [[nodiscard]] virtual juce::String getContentNameText (int contentType) const;
    [[nodiscard]] virtual juce::String getDefaultPresetName (int contentType) const;
    /** The current item of type 0 when the product has presets; null for every other type. */
    [[nodiscard]] virtual Preset* getCurrentPreset (int contentType);
    /** Called by assignHostSlot before it checks anything. */
    virtual void willAssignHostSlot (int slot, Parameter* parameter, bool notify);
    /** After the host parameters exist: the product creates its DSP core here. */
    virtual void createProcessingObjects();
    virtual void setupCompleted();
    /** Outside processing, without the core lock. The first preparation, and the first after a
        release, report both changes: the product then starts from silence, with every state as a
        new instance's and its smoothing settled on the current parameter values. */
    virtual void prepare (bool rateChangedOrFirstPreparation, bool blockSizeChanged);
    virtual void releaseResources();
    /** Audio thread, with denormals flushed to zero. */
    virtual void processBlock (ProcessContext& context);
    [[nodiscard]] virtual bool keepsStateDump() const;
    [[nodiscard]] virtual std::unique_ptr<BasePluginEditor> createEditor();
    [[nodiscard]] juce::String getName() const override;
    /** Two letters; names the MIDI map files. */
    [[nodiscard]] virtual juce::String getProductCode() const;
    [[nodiscard]] virtual juce::String getProductName() const = 0;
    [[nodiscard]] virtual bool isValidUserSettingsXml (const juce::XmlElement* element) const;
    /** The embedded "PluginState" document as UTF-8 bytes; none by default. */
    [[nodiscard]] virtual const char* getDefaultStateXml() const;
    [[nodiscard]] virtual int getDefaultStateXmlSize() const;
    virtual void defaultStateLoaded();
    virtual void userDefaultStateLoaded();
    [[nodiscard]] virtual juce::String getParameterName (int index) const;
    [[nodiscard]] virtual bool hasCredits() const;
    [[nodiscard]] virtual juce::String getCreditsText() const;
    [[nodiscard]] virtual juce::String getPresetFileExtension (int contentType) const;
    [[nodiscard]] virtual BasePluginCore* getCore() = 0;
    virtual void captureCurrentContent (int contentType);
    /** Applies the current item again; false when the type has none. */
    virtual bool reloadCurrentContent (int contentType);
    /** 0 when the index lies in a range of type 0, else -1. */
    [[nodiscard]] virtual int getContentTypeForParameter (int index) const;
    [[nodiscard]] virtual PresetChangeDetector* getContentChangeDetector (int contentType);
    [[nodiscard]] virtual ContentSource* getFactoryContent (int contentType);
    [[nodiscard]] virtual ContentSource* getUserContent (int contentType);
    [[nodiscard]] virtual juce::Array<ContentSource*> getExtraContentSources (int contentType);
    [[nodiscard]] virtual ContentSource* findContentSource (const juce::String& name, int contentType);
    [[nodiscard]] virtual ContentItem* findContentItem (const juce::String& name, int contentType);
    virtual void loadContentItemByName (const juce::String& name, int contentType);
    [[nodiscard]] virtual int getContentParameterIdBase (int contentType) const;
    [[nodiscard]] virtual bool usesReducedBrowser (int contentType) const;
    [[nodiscard]] virtual bool usesSampleBrowser() const;
    [[nodiscard]] virtual ContentSource* getFactorySamples();
    [[nodiscard]] virtual int getNumSampleSlots() const;
    [[nodiscard]] virtual int chooseSampleSlot();
    [[nodiscard]] virtual juce::String getSampleSlotName (int slot) const;
    [[nodiscard]] virtual int getSampleSlotIndex (const juce::String& name) const;
    [[nodiscard]] virtual bool presetsIncludeSamples() const;
    /** The product takes the decoded sample of a slot (none when the path gave nothing); the
        default drops it. */
    virtual void sampleLoaded (int slot, std::unique_ptr<LoadedSample> sample, bool notify);
    [[nodiscard]] virtual double getSampleMaxSeconds() const;
    [[nodiscard]] virtual bool readsSampleLoops() const;
    [[nodiscard]] virtual int getSamplePadding() const;
    /** The lower-case hex SHA-256 of the passcode that unlocks developer settings; empty (the
        default) keeps them off. */
    [[nodiscard]] virtual juce::String getDeveloperPasscodeCheck() const;

    //==============================================================================
    // State document
    //
    // The "PluginState" document: the host's chunk, the embedded default state, the user's
    // default state file and the test hosts' state dump. Any thread may save or restore.

    /** A new element with the tag and "application" = getName. */
    [[nodiscard]] std::unique_ptr<juce::XmlElement> createStateElement (const juce::String& tag) const;
    /** The flag reaches only the editor's element. */
    [[nodiscard]] virtual std::unique_ptr<juce::XmlElement> createStateXml (bool forUserDefaultState);
    /** Tag "PluginState" and "application" = getName, both ignoring case. */
    [[nodiscard]] virtual bool isValidStateXml (const juce::XmlElement* element) const;
    /** Nothing for an invalid document. */
    virtual void setStateXml (const juce::XmlElement* element);
    [[nodiscard]] virtual std::unique_ptr<juce::XmlElement> createParametersStateXml();
    virtual void restoreParametersStateXml (const juce::XmlElement* element);
    [[nodiscard]] virtual juce::File getUserDefaultStateFile() const;
    /** The captured type as a "Preset" element with its name. */
    [[nodiscard]] std::unique_ptr<juce::XmlElement> createFlaggedParametersXml (int contentType);
    /** Reads a preset from the element and applies it to the type inside a content change. */
    void applyPresetXml (const juce::XmlElement* element, int contentType);
    /** The embedded default state, then defaultStateLoaded. */
    void loadDefaultState();
    /** The user's default state file when it is a valid document, then userDefaultStateLoaded. */
    void loadUserDefaultState();
    /** Writes createStateXml (true) to the user default state file; false when that failed. */
    [[nodiscard]] bool saveUserDefaultState();
    [[nodiscard]] juce::File getStateDumpFile() const;
    /** False when the dump could not be written. */
    [[nodiscard]] bool saveStateDump();
    void loadStateDump();
    /** The host's chunk: a binary XML "PluginState", or one zero byte for an AAX host that has
        not restored a state yet. */
    void writeHostChunk (juce::MemoryBlock& destination);
    void readHostChunk (const void* data, int sizeInBytes);
    [[nodiscard]] int getRestoreCount() const noexcept { return restoreCount.load(); }

    //==============================================================================
    // Audio frame

    /** The adapter's prepareToPlay, including its latency report. A rate the DSP does not
        support (SampleRateConstants::isSupportedRate), or a preparation the memory cannot take,
        leaves the plug-in unprepared and silent until a preparation succeeds; nothing is thrown. */
    void prepareToPlay (double sampleRate, int maximumBlockSize);
    /** The adapter's releaseResources. The next preparation starts from silence. */
    void release();
    /** Audio thread: the quality switch (unbypassed blocks only), then processBlock with
        denormals flushed to zero. */
    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed);

    [[nodiscard]] const SampleRateConstants& getSampleRateConstants() const noexcept { return sampleRateConstants; }
    [[nodiscard]] int getBlockSize() const noexcept      { return blockSize; }
    /** Any thread: between preparation and release. */
    [[nodiscard]] bool isPrepared() const noexcept       { return prepared.load() != 0; }
    /** Any thread: the last preparation was refused or failed, and the output is silence. */
    [[nodiscard]] bool isUnusable() const noexcept       { return unusable.load() != 0; }
    [[nodiscard]] bool isOffline() const noexcept        { return offline.load() != 0; }

    /** Copies the quality setting that applies now (offline or real-time) into the product's
        quality parameter, with notification. */
    void applyProcessingQuality();
    /** Null when the product has no "Processing Quality" enumeration. */
    [[nodiscard]] Parameter* getQualityParameter() const noexcept          { return qualityParameter; }
    [[nodiscard]] Parameter* getRealtimeQualityParameter() const noexcept  { return realtimeQuality; }
    [[nodiscard]] Parameter* getOfflineQualityParameter() const noexcept   { return offlineQuality; }

    /** Asks getLatencySamples and tells the host when it changed. Off the message thread the
        report to the host is posted to the message thread. */
    void reportLatency();

    //==============================================================================
    // Host-automation slots

    [[nodiscard]] int getNumHostSlots() const noexcept { return numHostSlots; }
    /** Null for an empty slot or one outside the table. */
    [[nodiscard]] Parameter* getHostSlotParameter (int slot) const;
    /** The slot of the parameter with that index, or -1. */
    [[nodiscard]] int findHostSlot (int parameterIndex) const;
    /** The value the host last wrote to the slot; what an empty slot reports. */
    [[nodiscard]] float getHostSlotCachedValue (int slot) const noexcept;
    /** A host write: caches the value and sets the slot's parameter without echoing it back. */
    void writeHostSlot (int slot, float normalisedValue);
    void assignHostSlot (int slot, Parameter* parameter, bool notify);
    void unassignHostSlot (Parameter* parameter);
    void notifyHostParameterInfoChanged();
    [[nodiscard]] juce::ValueTree createHostAutomationMap() const;
    void restoreHostAutomationMap (const juce::ValueTree& map);

    //==============================================================================
    // Content

    /** Ignored for a type outside 0..31. */
    void setContentTypeInfo (int contentType, const IndexRanges& ranges, int nameParameter, const juce::String& version);
    /** The initial record for a type outside 0..31. */
    [[nodiscard]] const ContentTypeInfo& getContentTypeInfo (int contentType) const;
    /** Any thread: the current item's information is written during a state restore on the
        host's thread and read on the message thread. */
    [[nodiscard]] ContentItemInfo getCurrentItemInfo (int contentType) const;
    void setCurrentItemInfo (int contentType, const ContentItemInfo& info);
    [[nodiscard]] juce::String getCurrentDependency (int contentType) const;

    /** Any thread: the content-changed callback runs for the type later on the message thread,
        once however often the type was raised. Nothing for a type outside 0..31. */
    void notifyContentChanged (int contentType) noexcept;
    /** Message thread. */
    void setContentChangedCallback (std::function<void (int)> callback);

    /** Begin, load and end with recapture, unless skipIfUnchanged and the item is already the
        current, unmodified one. */
    void selectContentItem (Preset* item, int contentType, bool skipIfUnchanged);
    /** Sets one parameter back to its value in its type's current item. */
    void reloadParameterFromPreset (int index);

    //==============================================================================
    // User content paths: any folder as a content source of a type, kept per type in the
    // settings folder's ".userpaths". Message thread.

    static constexpr const char* userPathsFileName = ".userpaths";

    struct UserContentPath
    {
        juce::String path;
        /** The extensions joined with ";". */
        juce::String fileExtensions;
        int type = 0;
    };

    /** An empty uuid (or one that cannot name a file) gets a new random one. Null for a type
        outside 0..31; the existing source for a uuid already added. */
    UserPathContent* addUserContentPath (const juce::File& folder, const juce::StringArray& extensions,
                                         int contentType, const juce::String& uuid = {});
    /** Deletes the source's side files and the source; false for an unknown uuid. */
    bool removeUserContentPath (const juce::String& uuid);
    /** Ignoring case. */
    [[nodiscard]] bool hasUserContentPath (const juce::File& folder) const;
    /** Records a new folder for a recorded uuid; false for an unknown uuid, the same path or a
        path that is not an existing folder. The source re-points itself. */
    bool setUserContentPathFolder (const juce::String& uuid, const juce::String& newPath);
    /** In creation order. */
    [[nodiscard]] juce::Array<UserPathContent*> getContentSourcesOfKind (int contentType) const;
    /** Reads every type's ".userpaths" and creates the sources; the files that were read are
        then written back. */
    void loadUserContentPaths();
    /** Writes each type's records to its file, deleting the file of a type without any. A file
        that exists but could not be read at the last load is left as it is, and the records of
        its type then live only until the instance ends. A file that cannot be written or
        deleted keeps what it held; getUserPathsWriteFailure then names it, and
        getUserPathsWriteFailureReason says why. */
    void saveUserContentPaths();
    /** The file the last save of the user content paths could not write or delete; none when all were saved. */
    [[nodiscard]] juce::File getUserPathsWriteFailure() const    { return userPathsWriteFailure; }
    /** Why that file could not be written, in words for the user; empty when that is not known. */
    [[nodiscard]] juce::String getUserPathsWriteFailureReason() const  { return userPathsWriteFailureReason; }
    [[nodiscard]] const std::map<juce::String, UserContentPath>& getUserContentPaths() const noexcept { return userContentPaths; }
    [[nodiscard]] juce::File getUserPathsFile (int contentType) const;

    //==============================================================================
    // Sample slots (only a product that uses the sample browser has any)

    /** Slot -1 means chooseSampleSlot. A slot outside the table is ignored. The slot takes the
        path and identity, then sampleLoaded gets the decoded sample. */
    void loadSampleIntoSlot (int slot, const juce::String& path, bool notify);
    /** A file picked in a user folder source, notified when "Sample Auto Load" is on. */
    void loadSampleFromBrowser (const juce::String& path);
    /** Null for an empty path, a "Factory/" path without factory samples, and a path that is
        not an acceptable file (see SampleFiles). */
    [[nodiscard]] std::unique_ptr<LoadedSample> loadSample (const juce::String& path);
    [[nodiscard]] juce::ValueTree createSamplesXml() const;
    /** Empties every slot, then takes the paths of a "Samples" tree. */
    void restoreSamples (const juce::ValueTree& tree);
    [[nodiscard]] int getSampleSlotCount() const noexcept   { return numSampleSlots; }
    /** Path and identity; empty outside the table. Any thread. */
    [[nodiscard]] std::pair<juce::String, juce::String> getSampleSlot (int slot) const;

    //==============================================================================
    // Product information

    /** The JUCE wrapper type's name; empty for an unknown type. */
    [[nodiscard]] juce::String getWrapperTypeName() const;
    /** "wrapper | architecture | version | build date | build id". */
    [[nodiscard]] juce::String getVersionDescription() const;
    [[nodiscard]] juce::String getLibraryFile() const override;

    //==============================================================================
    // Owned parts

    [[nodiscard]] ParameterManager& getParameterManager() const noexcept { return *manager; }
    [[nodiscard]] MidiControl& getMidiControl() const noexcept           { return *midiControl; }
    /** Null until completeSetup and after deleteEditor. */
    [[nodiscard]] BasePluginEditor* getEditor() const noexcept           { return editor.get(); }
    [[nodiscard]] juce::CriticalSection& getCoreLock() noexcept          { return coreLock; }
    [[nodiscard]] const PluginFolders& getFolders() const noexcept       { return *folders; }

    /** False for an empty name or path, or a name already registered. */
    bool addFolder (const juce::String& name, const juce::File& folder, bool create);
    /** The empty File for an unknown name. */
    [[nodiscard]] juce::File getFolder (const juce::String& name) const;

    [[nodiscard]] const DeveloperSettings& getDeveloperSettings() const noexcept { return *developerSettings; }
    /** Null unless the developer settings switch the log on. */
    [[nodiscard]] juce::FileLogger* getActionLog() const noexcept { return actionLog.get(); }
    [[nodiscard]] juce::AudioFormatManager& getAudioFormats() noexcept { return audioFormats; }

    /** Set while a content type's sources are busy with a long job. */
    [[nodiscard]] bool isContentBusy (int contentType) const noexcept;
    void setContentBusy (int contentType, bool busy) noexcept;

private:
    class ContentChangeNotificator final : public DeferredUpdater
    {
    public:
        explicit ContentChangeNotificator (BasePlugin& ownerToUse) : owner (ownerToUse) {}
        ~ContentChangeNotificator() override { cancelPendingUpdate(); }

        void raise (int contentType) noexcept;

    private:
        void handleDeferredUpdate() override;

        BasePlugin& owner;
        std::array<std::atomic<int>, numContentTypes> flags {};
    };

    class LatencyReporter final : public DeferredUpdater
    {
    public:
        explicit LatencyReporter (BasePlugin& ownerToUse) : owner (ownerToUse) {}
        ~LatencyReporter() override { cancelPendingUpdate(); }

    private:
        void handleDeferredUpdate() override { owner.reportLatency(); }

        BasePlugin& owner;
    };

    /** A host write that the parameter snapped (an enumeration's item, a range end) leaves
        the host with a value the plug-in does not hold: the held one is sent back later on
        the message thread, where the host's own write is over and every format hears it. */
    class SnappedValueReporter final : public DeferredUpdater
    {
    public:
        explicit SnappedValueReporter (BasePlugin& ownerToUse) : owner (ownerToUse) {}
        ~SnappedValueReporter() override { cancelPendingUpdate(); }

        /** Any thread, the audio thread included. */
        void raise (int slot) noexcept;

    private:
        void handleDeferredUpdate() override;

        BasePlugin& owner;
        std::array<std::atomic<bool>, maxHostSlots> flags {};
    };

    static bool isValidContentType (int contentType) noexcept { return contentType >= 0 && contentType < numContentTypes; }

    void findQualityParameters();
    void initialiseFolders();
    void initialiseDeveloperSettings();
    void initialiseActionLog();
    void listenToAllParameters();
    void initialisePresets();
    void createPresetSources();
    [[nodiscard]] juce::File findFactoryPresetPackage() const;
    void publishHostSlots();
    void createEditorOnce();
    void sendToHost (Parameter* parameter);
    [[nodiscard]] bool mayTouchUserFiles() const;

    std::atomic<int> restoreCount { 0 };
    std::atomic<int> offline { 0 };
    std::unique_ptr<BasePluginEditor> editor;
    juce::File moduleFile;
    std::unique_ptr<FolderRoots> folderRoots;
    std::unique_ptr<PluginFolders> folders;
    std::unique_ptr<ParameterManager> manager;

    juce::CriticalSection slotLock;
    std::array<Parameter*, maxHostSlots> slots {};
    juce::HashMap<int, int, juce::DefaultHashFunctions, juce::CriticalSection> slotByIndex;
    std::array<std::atomic<float>, maxHostSlots> slotCachedValues {};
    std::array<std::atomic<int>, maxHostSlots> slotEchoGuards {};
    int numHostSlots = 0;

    std::unique_ptr<MidiControl> midiControl;
    std::atomic<int> prepared { 0 };
    std::atomic<int> unusable { 0 };
    std::array<ContentTypeInfo, numContentTypes> contentTypes;
    juce::CriticalSection currentItemLock;
    std::array<ContentItemInfo, numContentTypes> currentInfos;
    std::array<juce::String, numContentTypes> currentDependencies;
    Parameter* qualityParameter = nullptr;
    Parameter* realtimeQuality = nullptr;
    Parameter* offlineQuality = nullptr;
    SampleRateConstants sampleRateConstants;
    int blockSize = 0;
    bool preparedSinceRelease = false;
    juce::CriticalSection coreLock;
    std::function<void (int)> contentChangedCallback;
    ContentChangeNotificator notificator { *this };
    Preset currentPreset;
    std::array<std::atomic<bool>, numContentTypes> busyFlags {};
    std::unique_ptr<PresetChangeDetector> presetChangeDetector;
    std::unique_ptr<ContentSource> userPresets;
    std::unique_ptr<ContentSource> factoryPresets;
    std::vector<std::unique_ptr<UserPathContent>> userContentSources;
    std::map<juce::String, UserContentPath> userContentPaths;
    bool userPathsSavingSuspended = false;
    juce::File userPathsWriteFailure;
    juce::String userPathsWriteFailureReason;
    std::array<bool, numContentTypes> userPathsUnreadable {};
    static constexpr int maxSampleSlots = 1024;
    std::unique_ptr<StringPair[]> sampleSlots;
    int numSampleSlots = 0;
    juce::AudioFormatManager audioFormats;
    juce::AudioProcessor* adapter = nullptr;
    ProcessContext processContext;
    std::unique_ptr<juce::FileLogger> actionLog;
    std::unique_ptr<DeveloperSettings> developerSettings;
    std::unique_ptr<HostEnvironment> hostEnvironment;
    LatencyReporter latencyReporter { *this };
    SnappedValueReporter snappedValueReporter { *this };
};
