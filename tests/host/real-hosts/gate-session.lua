-- Runs the built plug-in in headless Ardour, as a user would, in two kinds of run:
--   create: a session with one stereo track monitoring its live input (the Dummy backend's sine
--           input), the plug-in inserted and set, the session saved and closed;
--   export: the session reopened (so the plug-in's settings come from its restored state), the
--           session saved again as a snapshot, and the track's live input exported through the
--           plug-in at each tempo over each range.
--
-- Usage: ardour7-lua gate-session.lua <create|export> <work folder> <LV2|VST3> <plug-in name or URI>
--            <settings> <exports>
--   settings: "control name=value;...", values as the format's controls take them
--   exports:  "export name:block size:bpm:start sample:length in samples;...", all of one block
--             size; the create run runs the engine with the first one's
-- Writes <work folder>/session (the export run adds the snapshot "reopened-<block size>", the
-- plug-in's state saved again right after the reopen) and <work folder>/exports/<export name>.wav
-- (32-bit float). Prints "done" at the end of a run.

io.stdout:setvbuf ("line")

local phase, work, format, plugin_name, settings_arg, exports_arg = arg[1], arg[2], arg[3], arg[4], arg[5], arg[6]
local rate = 48000
local session_dir = work .. "/session"
local session_name = "gate"
local track_name = "Gate"
-- The 32-bit float WAV export preset the test installs in Ardour's user configuration.
local float_wav_preset = "0f8e3c52-4a57-4c2e-9d1e-7b9b1a2c6d41"

-- Ends the script: ardour7-lua reports the error and, its input at an end, exits.
local function fail (message)
	error ("FAILED: " .. message, 0)
end

local function step (what)
	print ("-- " .. what)
end

local function split (text, separator)
	local parts = {}
	for part in string.gmatch (text, "[^" .. separator .. "]+") do parts[#parts + 1] = part end
	return parts
end

local settings = {}
for _, pair in ipairs (split (settings_arg, ";")) do
	local name, value = string.match (pair, "^(.-)=(.*)$")
	settings[#settings + 1] = { name = name, value = tonumber (value) }
end

local exports = {}
for _, item in ipairs (split (exports_arg, ";")) do
	local f = split (item, ":")
	local e = { name = f[1], block = tonumber (f[2]), bpm = tonumber (f[3]), start = tonumber (f[4]), length = tonumber (f[5]) }
	exports[#exports + 1] = e
end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
if not backend then fail ("no Dummy backend") end
backend:set_device_name ("Sine Wave 1K, 1/3 Oct")
backend:set_sample_rate (rate)

local function wait_until (seconds, what, ready)
	for _ = 1, seconds * 100 do
		if ready () then return end
		ARDOUR.LuaAPI.usleep (10000)
	end
	fail (what)
end

local function use_block_size (block)
	backend:set_buffer_size (block)
	if AudioEngine:start (false) ~= 0 then fail ("the engine did not start") end
	wait_until (10, "the engine does not run " .. block .. "-frame blocks", function ()
		return AudioEngine:running () and backend:buffer_size () == block
	end)
end

local function the_track ()
	local track = Session:route_by_name (track_name)
	if track:isnil () then fail ("no track " .. track_name) end
	return track
end

-- The plug-in's controls by name, from the processor on the track.
local function plugin_controls ()
	local proc = the_track ():nth_plugin (0)
	if proc:isnil () then fail ("no plug-in on the track") end
	local automatable = proc:to_automatable ()
	local controls = {}
	for param in automatable:all_automatable_params ():iter () do
		local control = automatable:automation_control (param, false)
		if not control:isnil () then controls[control:name ()] = control end
	end
	return controls
end

if phase == "create" then
-- 1. The session, created and saved.
step ("creating with " .. exports[1].block .. "-frame blocks")
use_block_size (exports[1].block)
if not create_session (session_dir, session_name, rate) then fail ("could not create the session") end

local tracks = Session:new_audio_track (2, 2, nil, 1, track_name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
if tracks:size () ~= 1 then fail ("could not add the track") end
local track = tracks:front ()
local plugin_type = format == "LV2" and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3
local plugin = ARDOUR.LuaAPI.new_plugin (Session, plugin_name, plugin_type, "")
if plugin:isnil () then fail ("Ardour does not know the " .. format .. " plug-in " .. plugin_name) end
if track:add_processor_by_index (plugin, 0, nil, true) ~= 0 then fail ("could not insert the plug-in") end

local controls = plugin_controls ()
for _, s in ipairs (settings) do
	local control = controls[s.name]
	if not control then
		local names = {}
		for name in pairs (controls) do names[#names + 1] = name end
		fail ("the plug-in has no control named " .. s.name .. "; it has: " .. table.concat (names, ", "))
	end
	control:set_value (s.value, PBD.GroupControlDisposition.NoGroup)
end

-- The track's inputs are connected to the backend's first two capture ports, the sine channels;
-- the track plays what comes in, so an export runs that input through the plug-in.
local monitoring = track:monitoring_control ()
monitoring:set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
wait_until (10, "the track does not monitor its input", function () return monitoring:get_value () == ARDOUR.MonitorChoice.MonitorInput end)
Session:save_state ("", false, false, false, false, false)
close_session ()
AudioEngine:stop (false)
print ("done")
return
end

-- 2. Reopened, read back and exported. A process of its own for each engine block size: Ardour
-- 7.3 crashes when the block size changes under a loaded session, when a session is loaded after
-- another was closed, and deadlocks when it closes a session after an export; so this process
-- keeps the session open to the end and leaves without closing it.
use_block_size (exports[1].block)
step ("reopening with " .. exports[1].block .. "-frame blocks")
if not load_session (session_dir, session_name) then fail ("could not reopen the session") end
-- What the plug-in gives as its state now, saved beside the session as it was recorded.
Session:save_state ("reopened-" .. exports[1].block, false, false, false, false, false)
if the_track ():monitoring_control ():get_value () ~= ARDOUR.MonitorChoice.MonitorInput then fail ("the reopened track does not monitor its input") end

for _, e in ipairs (exports) do
	if e.block ~= exports[1].block then fail ("the exports of one run share one block size") end
	local tempo_map = Temporal.TempoMap.fetch_writable ()
	tempo_map:set_tempo (Temporal.Tempo (e.bpm, e.bpm, 4), Temporal.timepos_t (0))
	Temporal.TempoMap.update (tempo_map)

	step ("exporting " .. e.name)
	local export = Session:simple_export ()
	export:set_name (e.name)
	export:set_folder (work .. "/exports")
	export:set_range (e.start, e.start + e.length)
	if not export:set_preset (float_wav_preset) then fail ("no float WAV export preset") end
	if not export:check_outputs () then fail ("nothing to export") end
	if not export:run_export () then fail ("the export " .. e.name .. " failed") end
end
AudioEngine:stop (false)
print ("done")
-- Written out now: the exit that follows, with the session still open, may not get that far.
if io and io.flush then io.flush () end
os.exit (0, false)
