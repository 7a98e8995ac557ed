-- What the Ardour checks share: a verdict, the plug-in on a track after a click, its parameters'
-- controls, and rendering the session. Loaded by the check scripts after they set work (the
-- session's folder).

-- Ardour 7.3 can abort while tearing its session down; a line-buffered verdict is out by then.
io.stdout:setvbuf ("line")
rate = 48000
click = 4800
length = rate
threshold = 0.05

function fail (message)
	print ("RESULT: FAIL " .. message)
	os.exit (1)
end

-- The plug-in's parameters are control ports, numbered after the ports for audio, events and
-- time: their controls, by port number.
function each_port_control (insert)
	local id = -1
	return function ()
		while id < 256 do
			id = id + 1
			local c = insert:to_automatable ():automation_control (Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, id), false)
			if not c:isnil () then return id, c end
		end
	end
end

-- The parameter's control with the given label.
function control (insert, label)
	for _, c in each_port_control (insert) do
		if c:desc ().label == label then return c end
	end
	fail ("no parameter " .. label)
end

-- Sets a control from the plug-in's normalised value: a step number for the discrete ones.
function set_normalised (c, value)
	local desc = c:desc ()
	local v = desc.lower + value * (desc.upper - desc.lower)
	if desc.integer_step or desc.toggled or desc.enumeration then v = math.floor (v + 0.5) end
	c:set_value (v, PBD.GroupControlDisposition.NoGroup)
end

-- A stereo audio track with a click at sample "click" and the plug-in after it; its insert.
function add_clicked_plugin (uri)
	local track = Session:new_audio_track (2, 2, nil, 1, "Click", ARDOUR.PresentationInfo.max_order,
	                                       ARDOUR.TrackMode.Normal, true, false):front ()
	local source = ARDOUR.LuaAPI.new_luaproc (Session, "Vornaxel Test Click")
	if source:isnil () then fail ("no click generator") end
	track:add_processor_by_index (source, 0, nil, true)
	ARDOUR.LuaAPI.set_processor_param (source, 0, click)

	local plugin = ARDOUR.LuaAPI.new_plugin (Session, uri, ARDOUR.PluginType.LV2, "")
	if plugin:isnil () then fail ("no plug-in " .. uri) end
	track:add_processor_by_index (plugin, 1, nil, true)
	return plugin:to_insert ()
end

-- The 16-bit PCM samples of a WAV file, channels interleaved.
function read_wav (path)
	local file = io.open (path, "rb") or fail ("no rendered file " .. path)
	local bytes = file:read ("a")
	file:close ()
	local channels = string.unpack ("<I2", bytes, 23)
	local at = 13
	while at + 8 <= #bytes do
		local id, size = string.unpack ("<c4I4", bytes, at)
		if id == "data" then
			local samples = {}
			for i = 0, size // 2 - 1 do
				samples[#samples + 1] = string.unpack ("<i2", bytes, at + 8 + 2 * i) / 32768
			end
			return samples, channels
		end
		at = at + 8 + size + size % 2
	end
	fail ("no audio in " .. path)
end

-- Positions of the peaks standing above the threshold in the sum of the channels.
function peaks (samples, channels)
	local found, frame, frames = {}, 0, #samples // channels
	while frame < frames do
		local level = 0
		for c = 1, channels do level = level + math.abs (samples[frame * channels + c]) end
		if level > threshold then
			local best, best_level = frame, level
			for f = frame, math.min (frames - 1, frame + 64) do
				local l = 0
				for c = 1, channels do l = l + math.abs (samples[f * channels + c]) end
				if l > best_level then best, best_level = f, l end
			end
			found[#found + 1] = best
			frame = best + 256
		else
			frame = frame + 1
		end
	end
	return found
end


-- Exports the session's first second to a WAV file of that name; its samples and channels.
function render (name)
	local export = Session:simple_export ()
	export:set_name (name)
	export:set_folder (work)
	export:set_range (0, length)
	if not export:set_preset ("75969a1c-3133-4694-864b-a1fa50e43348") then fail ("no WAV export preset") end
	if not export:run_export () then fail ("the export failed") end
	-- Dropped before the session closes, whose teardown otherwise trips over it.
	export = nil
	collectgarbage ()
	return read_wav (work .. "/" .. name .. ".wav")
end
