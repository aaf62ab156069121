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
--   exports:  "export name:block size:bpm:start sample:length in samples:beats per bar:beat unit;...",
--             all of one block size, the tempo in quarter notes; the create run runs the engine
--             with the first one's
-- Writes <work folder>/session (the export run adds the snapshot "reopened-<block size>", the
-- plug-in's state saved again right after the reopen) and <work folder>/exports/<export name>.wav
-- (32-bit float). Prints "done" at the end of a run.

io.stdout:setvbuf ("line")

local phase, work, format, plugin_name, settings_arg, exports_arg = arg[1], arg[2], arg[3], arg[4], arg[5], arg[6]
local rate = 48000
local session_dir = work .. "/session"
local session_name = "gate"
-- The 32-bit float WAV export preset the test installs in Ardour's user configuration.
local float_wav_preset = "0f8e3c52-4a57-4c2e-9d1e-7b9b1a2c6d41"

-- gate-track.lua lies beside this script.
local G = dofile (string.match (debug.getinfo (1, "S").source, "^@(.*/)") .. "gate-track.lua")
local fail, wait_until = G.fail, G.wait_until
local settings = G.parse_settings (settings_arg)

local exports = {}
for _, item in ipairs (G.split (exports_arg, ";")) do
	local f = G.split (item, ":")
	local e = { name = f[1], block = tonumber (f[2]), bpm = tonumber (f[3]), start = tonumber (f[4]), length = tonumber (f[5]),
	            beats_per_bar = tonumber (f[6]), beat_unit = tonumber (f[7]) }
	exports[#exports + 1] = e
end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
if not backend then fail ("no Dummy backend") end
backend:set_device_name ("Sine Wave 1K, 1/3 Oct")
backend:set_sample_rate (rate)

local function use_block_size (block)
	backend:set_buffer_size (block)
	if AudioEngine:start (false) ~= 0 then fail ("the engine did not start") end
	wait_until (10, "the engine does not run " .. block .. "-frame blocks", function ()
		return AudioEngine:running () and backend:buffer_size () == block
	end)
end

if phase == "create" then
-- 1. The session, created and saved.
G.step ("creating with " .. exports[1].block .. "-frame blocks")
use_block_size (exports[1].block)
if not create_session (session_dir, session_name, rate) then fail ("could not create the session") end

-- The track's inputs are connected to the backend's first two capture ports, the sine channels;
-- the track plays what comes in, so an export runs that input through the plug-in.
G.add_gate_track (format, plugin_name, settings)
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
G.step ("reopening with " .. exports[1].block .. "-frame blocks")
if not load_session (session_dir, session_name) then fail ("could not reopen the session") end
-- What the plug-in gives as its state now, saved beside the session as it was recorded.
Session:save_state ("reopened-" .. exports[1].block, false, false, false, false, false)
if G.the_track ():monitoring_control ():get_value () ~= ARDOUR.MonitorChoice.MonitorInput then fail ("the reopened track does not monitor its input") end

for _, e in ipairs (exports) do
	if e.block ~= exports[1].block then fail ("the exports of one run share one block size") end
	local tempo_map = Temporal.TempoMap.fetch_writable ()
	tempo_map:set_tempo (Temporal.Tempo (e.bpm, e.bpm, 4), Temporal.timepos_t (0))
	tempo_map:set_meter (Temporal.Meter (e.beats_per_bar, e.beat_unit), Temporal.timepos_t (0))
	Temporal.TempoMap.update (tempo_map)

	G.step ("exporting " .. e.name)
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
