-- Inserts the LV2 on a plain stereo audio track and checks what Ardour makes of its parameters:
-- a control for each, reading its default from the start, switches and named steps for the
-- discrete ones; then that a value Ardour writes reaches the plug-in (its output turned off
-- silences it). Prints "RESULT: PASS" or "RESULT: FAIL".
-- Usage: ardour7-lua parameters.lua WORK_FOLDER PLUGIN_URI

work, uri = arg[1], arg[2]

dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "vornaxel_session.lua")

AudioEngine:set_backend ("None (Dummy)", "", "")
if not create_session (work .. "/session", "parameters", rate) then fail ("no session") end

local insert = add_clicked_plugin (uri)

-- The parameters' ports follow the 10 ports for audio, events and time.
local count = 0
for id, c in each_port_control (insert) do
	if id >= 10 then
		count = count + 1
		local desc = c:desc ()
		print (string.format ("port %d %q: %g in %g..%g, default %g", id, desc.label, c:get_value (), desc.lower, desc.upper, desc.normal))
		if math.abs (c:get_value () - desc.normal) > 1e-6 then
			fail (desc.label .. " reads " .. c:get_value () .. ", not its default " .. desc.normal)
		end
	end
end
if count ~= 25 then fail (count .. " parameters, expected 25") end

-- The step names, in order of their values, from the plug-in's description of the port.
local function step_names (label)
	local plugin = insert:to_plugininsert ():plugin (0)
	local port
	for id, c in each_port_control (insert) do
		if c:desc ().label == label then port = id end
	end
	local _, filled = plugin:get_parameter_descriptor (port, ARDOUR.ParameterDescriptor ())
	local names = {}
	for name, value in pairs (ARDOUR.LuaAPI.desc_scale_points (filled[2])) do
		names[math.floor (value + 0.5) + 1] = name
	end
	return table.concat (names, ",")
end

-- The switches are plain toggles, which Ardour shows as check boxes: no list, no named steps.
for _, case in ipairs ({ { "Ping Pong Mode", "", true },
                         { "Stereo Spread", "Off,Mode A,Mode B", false },
                         { "Delay Left Duration", "1/64,1/32,1/16,1/8,1/4,1/2,1/1", false },
                         { "Analog Feedback", "", true },
                         { "Phase Invert Left", "", true },
                         { "Phase Invert Right", "", true } }) do
	local label, names, switch = case[1], case[2], case[3]
	local c = control (insert, label)
	local desc = c:desc ()
	if step_names (label) ~= names then fail (label .. " names its steps " .. step_names (label)) end
	if desc.toggled ~= switch then fail (label .. (switch and " is no switch" or " is a switch")) end
	if desc.enumeration == switch then fail (label .. (switch and " is a list" or " is no list")) end
	if not desc.integer_step then fail (label .. " has no whole steps") end
end

local gain = control (insert, "Input Gain"):desc ()
if gain.toggled or gain.enumeration or gain.integer_step or gain.lower ~= 0 or gain.upper ~= 1 or gain.normal ~= 0.5 then
	fail ("Input Gain is not continuous over 0..1 from 0.5")
end

-- The click comes through at the default output level, and not at all once Ardour turns it off.
if #peaks (render ("default")) == 0 then fail ("nothing came out at the defaults") end
set_normalised (control (insert, "Output Volume"), 0)
local heard = #peaks (render ("silenced"))
if heard ~= 0 then fail (heard .. " clicks came out with the output turned off") end
print ("Ardour reads the 25 parameters' defaults and steps, and its write reaches the plug-in")

print ("RESULT: PASS")

-- Last: Ardour 7.3 sometimes aborts in its session teardown, after the verdict is out.
close_session ()
