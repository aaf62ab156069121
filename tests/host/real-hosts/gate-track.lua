-- What gate-session.lua and jack-session.lua share: a track monitoring its live input with the
-- plug-in inserted and set. Loaded with dofile; returns a table of functions.

local G = {}
G.track_name = "Gate"

-- Ends the script: ardour7-lua reports the error and, its input at an end, exits.
function G.fail (message)
	error ("FAILED: " .. message, 0)
end

function G.step (what)
	print ("-- " .. what)
end

function G.split (text, separator)
	local parts = {}
	for part in string.gmatch (text, "[^" .. separator .. "]+") do parts[#parts + 1] = part end
	return parts
end

-- "control name=value;..." as a list of { name, value }.
function G.parse_settings (text)
	local settings = {}
	for _, pair in ipairs (G.split (text, ";")) do
		local name, value = string.match (pair, "^(.-)=(.*)$")
		settings[#settings + 1] = { name = name, value = tonumber (value) }
	end
	return settings
end

function G.wait_until (seconds, what, ready)
	for _ = 1, seconds * 100 do
		if ready () then return end
		ARDOUR.LuaAPI.usleep (10000)
	end
	G.fail (what)
end

function G.the_track ()
	local track = Session:route_by_name (G.track_name)
	if track:isnil () then G.fail ("no track " .. G.track_name) end
	return track
end

-- The plug-in's controls by name, from the processor on the track.
function G.plugin_controls ()
	local proc = G.the_track ():nth_plugin (0)
	if proc:isnil () then G.fail ("no plug-in on the track") end
	local automatable = proc:to_automatable ()
	local controls = {}
	for param in automatable:all_automatable_params ():iter () do
		local control = automatable:automation_control (param, false)
		if not control:isnil () then controls[control:name ()] = control end
	end
	return controls
end

-- A stereo track in the open session with the plug-in inserted and set, playing what comes in.
function G.add_gate_track (format, plugin_name, settings)
	local tracks = Session:new_audio_track (2, 2, nil, 1, G.track_name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
	if tracks:size () ~= 1 then G.fail ("could not add the track") end
	local track = tracks:front ()
	local plugin_type = format == "LV2" and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3
	local plugin = ARDOUR.LuaAPI.new_plugin (Session, plugin_name, plugin_type, "")
	if plugin:isnil () then G.fail ("Ardour does not know the " .. format .. " plug-in " .. plugin_name) end
	if track:add_processor_by_index (plugin, 0, nil, true) ~= 0 then G.fail ("could not insert the plug-in") end

	local controls = G.plugin_controls ()
	for _, s in ipairs (settings) do
		local control = controls[s.name]
		if not control then
			local names = {}
			for name in pairs (controls) do names[#names + 1] = name end
			G.fail ("the plug-in has no control named " .. s.name .. "; it has: " .. table.concat (names, ", "))
		end
		control:set_value (s.value, PBD.GroupControlDisposition.NoGroup)
	end

	local monitoring = track:monitoring_control ()
	monitoring:set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
	G.wait_until (10, "the track does not monitor its input", function () return monitoring:get_value () == ARDOUR.MonitorChoice.MonitorInput end)
	return track
end

return G
