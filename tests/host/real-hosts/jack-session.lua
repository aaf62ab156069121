-- Runs the built plug-in in headless Ardour on a JACK server: a session with one stereo track
-- monitoring its live input, the plug-in inserted and set; the track's inputs come from the
-- test's source client, the master's outputs go to the test's recorder client, and Ardour follows
-- the JACK transport, which the test rolls and stops (the scratch home's configuration makes JACK
-- Ardour's transport master). Prints "ready" once the graph is connected, then runs until the
-- file <work folder>/stop appears (ten minutes at the most), and prints "done".
--
-- Usage: ardour7-lua jack-session.lua <work folder> <LV2|VST3> <plug-in name or URI> <settings>
--            <source client> <recorder client>
--   settings: "control name=value;...", values as the format's controls take them

io.stdout:setvbuf ("line")

local work, format, plugin_name, settings_arg, source, recorder = arg[1], arg[2], arg[3], arg[4], arg[5], arg[6]
-- gate-track.lua lies beside this script.
local G = dofile (string.match (debug.getinfo (1, "S").source, "^@(.*/)") .. "gate-track.lua")

-- The server the environment names (JACK_DEFAULT_SERVER), already running.
if not AudioEngine:set_backend ("JACK", "", "") then G.fail ("no JACK backend") end
if AudioEngine:start (false) ~= 0 then G.fail ("the engine did not start on the JACK server") end
G.wait_until (10, "the engine does not run", function () return AudioEngine:running () end)
if not create_session (work .. "/session", "steps", 48000) then G.fail ("could not create the session") end
Session:cfg ():set_external_sync (true)

local track = G.add_gate_track (format, plugin_name, G.parse_settings (settings_arg))

-- Only the test's clients at either end of the track.
local function connect (route_io, ports)
	route_io:disconnect_all (nil)
	for i, port in ipairs (ports) do
		if route_io:audio (i - 1):connect (port) ~= 0 then G.fail ("could not connect " .. route_io:name () .. " to " .. port) end
	end
end
connect (track:input (), { source .. ":out_1", source .. ":out_2" })
connect (Session:master_out ():output (), { recorder .. ":in_1", recorder .. ":in_2" })
print ("ready")

G.wait_until (600, "no stop file within ten minutes", function ()
	local f = io.open (work .. "/stop", "r")
	if f then f:close () return true end
	return false
end)
AudioEngine:stop (false)
print ("done")
io.flush ()
os.exit (0, false)
