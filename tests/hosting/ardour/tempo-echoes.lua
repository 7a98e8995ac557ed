-- Renders a click through the LV2 on a plain stereo audio track of a session at the given tempo,
-- with the delay synced to eighth notes, and checks that the echoes come where the tempo puts
-- them. Prints "RESULT: PASS" or "RESULT: FAIL".
-- Usage: ardour7-lua tempo-echoes.lua WORK_FOLDER PLUGIN_URI BPM

local work, uri, bpm = arg[1], arg[2], tonumber (arg[3])

-- Ardour 7.3 can abort while tearing its session down; a line-buffered verdict is out by then.
io.stdout:setvbuf ("line")
local rate = 48000
local click = 4800
local length = rate
local threshold = 0.05

local function fail (message)
	print ("RESULT: FAIL " .. message)
	os.exit (1)
end

-- Lua has no name for the controls of plug-in properties: they come right after port controls.
local property_automation = ARDOUR.AutomationType.PluginAutomation + 1

-- Finds the plug-in's property control with the given label.
local function control (insert, label)
	for id = 1, 4096 do
		local c = insert:to_automatable ():automation_control (Evoral.Parameter (property_automation, 0, id), false)
		if not c:isnil () and c:desc ().label == label then
			return c
		end
	end
	fail ("no parameter " .. label)
end

-- The 16-bit PCM samples of a WAV file, channels interleaved.
local function read_wav (path)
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
local function peaks (samples, channels)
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

AudioEngine:set_backend ("None (Dummy)", "", "")
if not create_session (work .. "/session", "tempo", rate) then fail ("no session") end

local map = Temporal.TempoMap.fetch_writable ()
map:set_tempo (Temporal.Tempo (bpm, bpm, 4), Temporal.timepos_t (0))
Temporal.TempoMap.update (map)

local track = Session:new_audio_track (2, 2, nil, 1, "Click", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true, false):front ()
local source = ARDOUR.LuaAPI.new_luaproc (Session, "Vornaxel Test Click")
if source:isnil () then fail ("no click generator") end
track:add_processor_by_index (source, 0, nil, true)
ARDOUR.LuaAPI.set_processor_param (source, 0, click)

local plugin = ARDOUR.LuaAPI.new_plugin (Session, uri, ARDOUR.PluginType.LV2, "")
if plugin:isnil () then fail ("no plug-in " .. uri) end
track:add_processor_by_index (plugin, 1, nil, true)

-- Eighth notes on both sides, one repeat at half level, no spread, nothing but the echoes.
local insert = plugin:to_insert ()
for label, value in pairs ({ ["Delay Left Duration"] = 0.5, ["Delay Right Duration"] = 0.5,
                             ["Delay Left Note Scale"] = 1, ["Delay Right Note Scale"] = 1,
                             ["Stereo Spread"] = 0, ["Ping Pong Mode"] = 0,
                             ["Feedback Left"] = 50 / 110, ["Feedback Right"] = 50 / 110,
                             ["Mix Left"] = 1, ["Mix Right"] = 1,
                             ["Input Gain"] = 0.5, ["Output Volume"] = 0.5 }) do
	control (insert, label):set_value (value, PBD.GroupControlDisposition.NoGroup)
end

local export = Session:simple_export ()
export:set_name ("echoes")
export:set_folder (work)
export:set_range (0, length)
if not export:set_preset ("75969a1c-3133-4694-864b-a1fa50e43348") then fail ("no WAV export preset") end
if not export:run_export () then fail ("the export failed") end
-- Dropped before the session closes, whose teardown otherwise trips over it.
export = nil
collectgarbage ()

local samples, channels = read_wav (work .. "/echoes.wav")
local found = peaks (samples, channels)
local step = 60 / bpm / 2 * rate
local tolerance = step * 0.01

if #found < 2 then fail ("found " .. #found .. " echoes") end
local first, spacing = found[1] - click, found[2] - found[1]
print (string.format ("tempo %g: first echo %d samples after the click, then every %d; expected %d", bpm, first, spacing, step))

if math.abs (spacing - step) > tolerance or math.abs (first - step) > tolerance + 128 then
	fail ("echoes not at the tempo")
end

print ("RESULT: PASS")

-- Last: Ardour 7.3 sometimes aborts in its session teardown, after the verdict is out.
close_session ()
