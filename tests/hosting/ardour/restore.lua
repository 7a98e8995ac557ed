-- A session saved after the plug-in changed a value with its window closed (a preset loaded, a
-- state restored, MIDI learn) holds the port's earlier value beside the plug-in's state:
-- reopened, the state the plug-in restores must keep the value, and the stale port must not
-- override it. Such a session is made from two saves: one at the defaults, one with the output
-- turned off from Ardour, whose plug-in state is then swapped for the first one's. Prints
-- "RESULT: PASS" or "RESULT: FAIL".
-- Usage: ardour7-lua restore.lua WORK_FOLDER PLUGIN_URI

work, uri = arg[1], arg[2]

dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "vornaxel_session.lua")

local folder, name = work .. "/session", "restore"
local session_file = folder .. "/" .. name .. ".ardour"

local function read_file (path)
	local file = io.open (path, "rb") or fail ("cannot read " .. path)
	local text = file:read ("a")
	file:close ()
	return text
end

-- The folder of the plug-in's saved state, as the session file names it.
local function state_folder ()
	return read_file (session_file):match ('<lv2 [^>]*state%-dir="([^"]+)"') or fail ("no plug-in state in the session")
end

local function save ()
	if Session:save_state ("", false, false, false, false, false) ~= 0 then fail ("the session was not saved") end
end

AudioEngine:set_backend ("None (Dummy)", "", "")
if not create_session (folder, name, rate) then fail ("no session") end

local insert = add_clicked_plugin (uri)
save ()
local at_defaults = state_folder ()

set_normalised (control (insert, "Output Volume"), 0)
if #peaks (render ("silenced")) ~= 0 then fail ("the click came out with the output turned off") end
save ()
local silenced = state_folder ()
if silenced == at_defaults then fail ("Ardour kept one state for both saves") end
close_session ()
insert = nil

local text, swapped = read_file (session_file):gsub ('state%-dir="' .. silenced .. '"', 'state-dir="' .. at_defaults .. '"')
if swapped ~= 1 then fail ("the plug-in's state could not be swapped") end
local file = io.open (session_file, "wb") or fail ("cannot write " .. session_file)
file:write (text)
file:close ()

if not load_session (folder, name) then fail ("the session did not open again") end
local heard = #peaks (render ("reopened"))
if heard == 0 then fail ("the session's stale port value overrode the restored state: nothing came out") end
print ("Ardour reopens the session with the restored state's output, not the stale port's")

print ("RESULT: PASS")

-- Last: Ardour 7.3 sometimes aborts in its session teardown, after the verdict is out.
close_session ()
