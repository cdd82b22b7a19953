.pragma library
// The plug-in's five sliders as Shotcut's filter panel shows them, and the
// mapping between those whole numbers and the 0-to-1 values frei0r takes.
// The plug-in turns v back into round(minimum + v (maximum - minimum)), so
// (n - minimum) / (maximum - minimum) comes back as exactly n. Shotcut
// addresses frei0r parameters by their index, as strings.

var sliders = [
    { property: '0', minimum: 0, maximum: 256, initial: 96 },   // threshold-a, in 16 luma steps
    { property: '1', minimum: 0, maximum: 256, initial: 96 },   // threshold-b, in 16 luma steps
    { property: '2', minimum: 0, maximum: 45, initial: 8 },     // angle-mask, in degrees
    { property: '3', minimum: 0, maximum: 256, initial: 128 },  // strength, out of 256
    { property: '4', minimum: 1, maximum: 8, initial: 1 }       // passes
];

var thresholdA = 0, thresholdB = 1, angleMask = 2, strength = 3, passes = 4;

// The two switches: frei0r bools, given as 0 or 1.
var showEdges = { property: '5', initial: false };
var linkThresholds = { property: '6', initial: true };

function clampedWhole(slider, shown) {
    var n = Math.round(shown);
    return Math.min(Math.max(n, slider.minimum), slider.maximum);
}

// The frei0r value for a slider's shown value (rounded to a whole number
// and kept within the range, as the spin box does).
function toFrei0r(index, shown) {
    var slider = sliders[index];
    return (clampedWhole(slider, shown) - slider.minimum) / (slider.maximum - slider.minimum);
}

// The whole number a frei0r value stands for, as the plug-in rounds it
// (halves away from zero; outside 0 to 1 clamped).
function fromFrei0r(index, value) {
    var slider = sliders[index];
    var v = Math.min(Math.max(value, 0), 1);
    return Math.round(slider.minimum + v * (slider.maximum - slider.minimum));
}

function switchToFrei0r(checked) {
    return checked ? 1 : 0;
}

function switchFromFrei0r(value) {
    return value >= 0.5;
}

// The name a preset of presets.js goes by in Shotcut's preset list: the
// library's name, which the tool's --preset takes, then what it is for, as
// the list shows names only. Brackets rather than a colon: Shotcut keeps
// each preset in a file of this name, and Windows allows no colon there.
function presetTitle(preset) {
    return preset.name + ' (' + preset.summary + ')';
}
