-- For the test of docs/mpv.md: says which video output mpv took and the
-- passes it rendered a frame with (the list the stats page shows under
-- "frame timings"), then presses the page's toggle key and, some frames on,
-- says the same again, with the shaders loaded then. Lines begin with
-- "passes:".
local updates = 0

local function say(when)
    local passes = mp.get_property_native("vo-passes") or {}
    local names = {}
    for _, pass in ipairs(passes.fresh or {}) do names[#names + 1] = pass.desc end
    local shaders = mp.get_property_native("glsl-shaders") or {}
    print(string.format("passes: %s: vo %s, shaders [%s]: %s", when, mp.get_property("current-vo", "none"),
                        table.concat(shaders, ", "), table.concat(names, " | ")))
end

mp.observe_property("time-pos", "number", function(_, position)
    if position == nil then return end
    updates = updates + 1
    if updates == 3 then
        say("before the key")
        mp.command("keypress ctrl+e")
    elseif updates == 9 then
        say("after the key")
    end
end)
