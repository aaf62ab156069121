/*
 * Hosts the built LV2 bundle through lilv alone and runs it block by block. A World holds
 * everything the plug-in reaches through pointers: the URID table, the option values, the atom
 * buffers and the control values. Construction sets the options, readies the forge, loads the one
 * bundle, instantiates, connects every port and only then activates. Each block, beginBlock forges
 * the queued patch:Set events and any time:Position into the input sequence and resets the output
 * sequence's room, then runPlugin calls lilv_instance_run. The World's destructor deactivates and
 * frees the instance before freeing the lilv world.
 */
#include "tests/host/direct/Lv2Host.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <optional>
#include <unordered_map>

namespace
{
// Hands out URIDs from 1 upward in the order URIs are first mapped, so 0, which LV2 keeps as "no
// URID", is never given.
struct UridMap
{
    std::unordered_map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;

    LV2_URID map (const char* uri)
    {
        // The candidate id is only used if the URI is new: the first URI gets 1, the second 2, and
        // mapping a known URI again returns its old id and leaves uris as it was.
        const auto [it, added] = ids.emplace (uri, (LV2_URID) uris.size() + 1);
        if (added)
            uris.emplace_back (uri);
        return it->second;
    }

    // Id n lives at uris[n - 1]; 0 or an id never handed out gives nullptr.
    const char* unmap (LV2_URID id) const { return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr; }
};

// Room for every parameter's patch:Set the plug-in reports in one block, and then some.
constexpr uint32_t atomCapacity = 1 << 16;

struct AtomBuffer
{
    // Kept as 64-bit words so the sequence starts 8-byte aligned, as atoms need: 65536 bytes are
    // 8192 words.
    std::vector<uint64_t> storage = std::vector<uint64_t> (atomCapacity / sizeof (uint64_t));
    LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*> (storage.data()); }
};
} // namespace

struct Lv2Host::World
{
    std::string pluginUri;
    UridMap urids;
    // Captureless lambdas turn into the plain function pointers the C feature needs; the handle
    // points into this World, which is why it stays behind a unique_ptr and never moves.
    LV2_URID_Map mapFeatureData { &urids, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UridMap*> (h)->map (uri); } };
    LV2_URID_Unmap unmapFeatureData { &urids, [] (LV2_URID_Unmap_Handle h, LV2_URID id) { return static_cast<UridMap*> (h)->unmap (id); } };

    float sampleRate = 0.0f;
    // The options point at these fields rather than copying them, so they must live as long as the
    // instance.
    int32_t minBlock = 1, maxBlock = 0, sequenceSize = (int32_t) atomCapacity;
    uint64_t maxBlockOption = 0; // maxBlock in the width the option gives it (little-endian)
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature { LV2_URID__map, &mapFeatureData };
    LV2_Feature unmapFeature { LV2_URID__unmap, &unmapFeatureData };
    LV2_Feature optionsFeature { LV2_OPTIONS__options, nullptr };
    LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    // Null-terminated, as lilv_plugin_instantiate reads it.
    const LV2_Feature* features[5] { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    LilvWorld* lilv = lilv_world_new();
    LilvInstance* instance = nullptr;

    AtomBuffer atomIn, atomOut;
    std::vector<float> controls; // one per port; control ports read and write theirs
    LV2_Atom_Forge forge {};

    std::vector<std::pair<LV2_URID, float>> pendingParameters;
    std::optional<HostPosition> pendingPosition;

    ~World()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
        lilv_world_free (lilv);
    }

    LV2_URID map (const char* uri) { return urids.map (uri); }

    void setOptions (double rate, int maxBlockLength, const std::optional<BlockLengthOption>& blockLengthOption)
    {
        sampleRate = (float) rate;
        maxBlock = maxBlockLength;
        // Stored 64 bits wide so an option 4 or 8 bytes wide reads the same number from the low
        // bytes: 4096 reads as 4096 either way.
        maxBlockOption = (uint64_t) maxBlockLength;
        const auto intType = map (LV2_ATOM__Int);
        auto option = [&] (const char* key, uint32_t type, const void* value, uint32_t size = sizeof (int32_t)) {
            return LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, map (key), size, type, value };
        };
        options = { option (LV2_PARAMETERS__sampleRate, map (LV2_ATOM__Float), &sampleRate),
                    option (LV2_BUF_SIZE__minBlockLength, intType, &minBlock),
                    option (LV2_BUF_SIZE__nominalBlockLength, intType, &maxBlock),
                    option (LV2_BUF_SIZE__sequenceSize, intType, &sequenceSize) };
        if (blockLengthOption)
            options.push_back (option (LV2_BUF_SIZE__maxBlockLength, map (blockLengthOption->type.c_str()), &maxBlockOption,
                                       blockLengthOption->size));
        // The all-zero entry ends the option list for the plug-in.
        options.push_back (LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });
        // Taken after the last push_back, since a reallocation would leave an earlier pointer
        // dangling.
        optionsFeature.data = options.data();
    }

    // Rebuilds the input sequence from empty each block, with every event at frame 0: parameter
    // changes first, then the position.
    void writeInputEvents()
    {
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (atomIn.storage.data()), atomCapacity);
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);

        for (const auto& [property, value] : pendingParameters)
        {
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_frame_time (&forge, 0);
            lv2_atom_forge_object (&forge, &object, 0, map (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, map (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, property);
            lv2_atom_forge_key (&forge, map (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, value);
            lv2_atom_forge_pop (&forge, &object);
        }
        // Cleared so each change reaches the plug-in in one block only.
        pendingParameters.clear();

        if (pendingPosition)
        {
            const auto& p = *pendingPosition;
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_frame_time (&forge, 0);
            lv2_atom_forge_object (&forge, &object, 0, map (LV2_TIME__Position));
            lv2_atom_forge_key (&forge, map (LV2_TIME__frame));
            lv2_atom_forge_long (&forge, p.frame);
            lv2_atom_forge_key (&forge, map (LV2_TIME__speed));
            lv2_atom_forge_float (&forge, p.speed);
            lv2_atom_forge_key (&forge, map (LV2_TIME__barBeat));
            lv2_atom_forge_float (&forge, p.barBeat);
            lv2_atom_forge_key (&forge, map (LV2_TIME__bar));
            lv2_atom_forge_long (&forge, p.bar);
            lv2_atom_forge_key (&forge, map (LV2_TIME__beatUnit));
            lv2_atom_forge_int (&forge, p.beatUnit);
            lv2_atom_forge_key (&forge, map (LV2_TIME__beatsPerBar));
            lv2_atom_forge_float (&forge, p.beatsPerBar);
            lv2_atom_forge_key (&forge, map (LV2_TIME__beatsPerMinute));
            lv2_atom_forge_float (&forge, p.bpm);
            if (p.beat)
            {
                lv2_atom_forge_key (&forge, map (LV2_TIME__beat));
                lv2_atom_forge_double (&forge, *p.beat);
            }
            lv2_atom_forge_pop (&forge, &object);
            pendingPosition.reset();
        }
        lv2_atom_forge_pop (&forge, &sequence);

        // The plug-in writes its output sequence into the whole buffer, as the host offers it.
        auto* out = atomOut.sequence();
        // Reset every block because the plug-in overwrites the size with what it wrote; without
        // this the room offered would shrink to the last block's output.
        out->atom.size = atomCapacity - sizeof (LV2_Atom);
        out->atom.type = map (LV2_ATOM__Chunk);
    }
};

Lv2Host::Lv2Host (const std::string& bundleFolder, const std::string& pluginUri, double sampleRate, int maxBlockLength,
                  const std::optional<BlockLengthOption>& blockLengthOption)
    : world (std::make_unique<World>())
{
    auto& w = *world;
    w.pluginUri = pluginUri;
    w.setOptions (sampleRate, maxBlockLength, blockLengthOption);
    // The forge needs the map before the first writeInputEvents.
    lv2_atom_forge_init (&w.forge, &w.mapFeatureData);

    // Only this bundle: never the user's or the system's LV2 folders.
    auto* bundle = lilv_new_file_uri (w.lilv, nullptr, (bundleFolder + "/").c_str());
    // The trailing slash added above makes the file URI name a directory, as lilv expects of a
    // bundle.
    lilv_world_load_bundle (w.lilv, bundle);
    lilv_node_free (bundle);

    auto* uri = lilv_new_uri (w.lilv, pluginUri.c_str());
    const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (w.lilv), uri);
    lilv_node_free (uri);
    // On either early return instance stays null, isLoaded is false and no audio buffers exist, so
    // run must not be called.
    if (plugin == nullptr)
        return;

    w.instance = lilv_plugin_instantiate (plugin, sampleRate, w.features);
    if (w.instance == nullptr)
        return;

    inputs.assign (2, std::vector<float> ((size_t) maxBlockLength));
    outputs.assign (2, std::vector<float> ((size_t) maxBlockLength));

    auto* audioClass = lilv_new_uri (w.lilv, LV2_CORE__AudioPort);
    auto* controlClass = lilv_new_uri (w.lilv, LV2_CORE__ControlPort);
    auto* atomClass = lilv_new_uri (w.lilv, LV2_ATOM__AtomPort);
    auto* inputClass = lilv_new_uri (w.lilv, LV2_CORE__InputPort);

    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    w.controls.assign (numPorts, 0.0f);
    // Fills each port's slot with its default; ports with none come back NaN and are zeroed below.
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, w.controls.data());
    size_t audioIn = 0, audioOut = 0;
    for (uint32_t i = 0; i < numPorts; ++i)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, i);
        const bool isInput = lilv_port_is_a (plugin, port, inputClass);
        void* data = nullptr;
        if (lilv_port_is_a (plugin, port, audioClass))
        {
            auto& buffers = isInput ? inputs : outputs;
            auto& next = isInput ? audioIn : audioOut;
            // Audio ports past the second in either direction stay connected to nullptr.
            if (next < buffers.size())
                data = buffers[next++].data();
        }
        else if (lilv_port_is_a (plugin, port, atomClass))
            data = isInput ? w.atomIn.storage.data() : w.atomOut.storage.data();
        else if (lilv_port_is_a (plugin, port, controlClass))
        {
            if (std::isnan (w.controls[i]))
                w.controls[i] = 0.0f;
            data = &w.controls[i];
        }
        lilv_instance_connect_port (w.instance, i, data);
    }

    for (auto* node : { audioClass, controlClass, atomClass, inputClass })
        lilv_node_free (node);

    // Activated only after every port has its buffer.
    lilv_instance_activate (w.instance);
}

Lv2Host::~Lv2Host() = default;

bool Lv2Host::isLoaded() const noexcept { return world->instance != nullptr; }

void Lv2Host::setParameter (const std::string& id, float value)
{
    // The parameter's URI is the plug-in URI, a colon and the identifier, mapped through the same
    // table the plug-in uses.
    world->pendingParameters.emplace_back (world->map ((world->pluginUri + ":" + id).c_str()), value);
}

// Only the latest position before a block is sent; an earlier one not yet sent is replaced.
void Lv2Host::sendPosition (const HostPosition& position) { world->pendingPosition = position; }

void Lv2Host::beginBlock() { world->writeInputEvents(); }

// frames must not exceed the maxBlockLength the buffers were sized to.
void Lv2Host::runPlugin (int frames) { lilv_instance_run (world->instance, (uint32_t) frames); }
