-- For the shader tests: saves every frame of the video as mpv renders it,
-- stepping one frame at a time, then quits. Takes the folder to write into
-- as --script-opts=screenshots-folder=DIR; the files are 00001.png, ...
local folder = mp.get_opt("screenshots-folder")
local count = 0
local started = false

local function shoot()
    count = count + 1
    mp.commandv("screenshot-to-file", string.format("%s/%05d.png", folder, count), "video")
    if mp.get_property_bool("eof-reached") then
        mp.command("quit")
    else
        mp.commandv("frame-step")
    end
end

-- The first frame is shown once playback starts; each step after it moves
-- the position on, which is when the next frame is there to be saved.
mp.register_event("playback-restart", function()
    if started then return end
    started = true
    mp.observe_property("time-pos", "number", function(_, position)
        if position ~= nil then shoot() end
    end)
end)
mp.observe_property("eof-reached", "bool", function(_, reached)
    if reached then mp.command("quit") end
end)
