-- Renders a click through the LV2 on a plain stereo audio track of a session at the given tempo,
-- with the delay synced to eighth notes, and checks that the echoes come where the tempo puts
-- them. Prints "RESULT: PASS" or "RESULT: FAIL".
-- Usage: ardour7-lua tempo-echoes.lua WORK_FOLDER PLUGIN_URI BPM

work, uri = arg[1], arg[2]
local bpm = tonumber (arg[3])

dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "vornaxel_session.lua")

AudioEngine:set_backend ("None (Dummy)", "", "")
if not create_session (work .. "/session", "tempo", rate) then fail ("no session") end

local map = Temporal.TempoMap.fetch_writable ()
map:set_tempo (Temporal.Tempo (bpm, bpm, 4), Temporal.timepos_t (0))
Temporal.TempoMap.update (map)

local insert = add_clicked_plugin (uri)

-- Eighth notes on both sides, one repeat at half level, no spread, nothing but the echoes.
for label, value in pairs ({ ["Delay Left Duration"] = 0.5, ["Delay Right Duration"] = 0.5,
                             ["Delay Left Note Scale"] = 1, ["Delay Right Note Scale"] = 1,
                             ["Stereo Spread"] = 0, ["Ping Pong Mode"] = 0,
                             ["Feedback Left"] = 50 / 110, ["Feedback Right"] = 50 / 110,
                             ["Mix Left"] = 1, ["Mix Right"] = 1,
                             ["Input Gain"] = 0.5, ["Output Volume"] = 0.5 }) do
	set_normalised (control (insert, label), value)
end

local found = peaks (render ("echoes"))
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
