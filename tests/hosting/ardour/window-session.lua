-- Makes a session with the plug-in on a plain audio track and saves it; prints the identities of
-- the track and of the plug-in's insert ("ids TRACK INSERT"), which name its window in the session.
-- Usage: ardour7-lua window-session.lua SESSION_FOLDER PLUGIN_URI

local folder, uri = arg[1], arg[2]

AudioEngine:set_backend ("None (Dummy)", "", "")
if not create_session (folder, "window", 48000) then print ("no session") os.exit (1) end

local track = Session:new_audio_track (2, 2, nil, 1, "Delay", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true, false):front ()
local plugin = ARDOUR.LuaAPI.new_plugin (Session, uri, ARDOUR.PluginType.LV2, "")
if plugin:isnil () then print ("no plug-in " .. uri) os.exit (1) end
track:add_processor_by_index (plugin, 0, nil, true)

Session:save_state ("", false, false, false, false, false)
print ("ids " .. track:to_stateful ():id ():to_s () .. " " .. plugin:to_stateful ():id ():to_s ())
io.stdout:flush ()
close_session ()
