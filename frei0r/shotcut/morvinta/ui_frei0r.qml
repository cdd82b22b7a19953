// Shotcut's filter panel for the frei0r plug-in morvinta.so: a slider and
// spin box for each of the five settings in the plug-in's own units, the two
// switches, Shotcut's preset selector, and keyframes. morvinta.js holds the
// ranges and the exact mapping to frei0r's 0-to-1 values; presets.js, which
// the build writes from the library's presets table, the named presets.
//
// Leave the filter's `threads` property unset: with it, MLT cuts each frame
// into slices, and the rows where slices meet are left unsmoothed.
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import Shotcut.Controls 1.0 as Shotcut
import 'morvinta.js' as Morvinta
import 'presets.js' as MorvintaPresets

Shotcut.KeyframableFilter {
    id: panel

    // Filled in once the controls exist; indexed as Morvinta.sliders.
    property var sliderControls: []
    property var keyframeButtons: []
    property var allProperties: frei0rProperties()

    function frei0rProperties() {
        var list = [];
        for (var i = 0; i < Morvinta.sliders.length; i++)
            list.push(Morvinta.sliders[i].property);
        list.push(Morvinta.showEdges.property, Morvinta.linkThresholds.property);
        return list;
    }

    function initialValue(index) {
        return Morvinta.toFrei0r(index, Morvinta.sliders[index].initial);
    }

    // A property the project does not set yet stands at the plug-in's default.
    function shownValue(index, position) {
        var property = Morvinta.sliders[index].property;
        if (filter.get(property) === '')
            return Morvinta.sliders[index].initial;
        return Morvinta.fromFrei0r(index, filter.getDouble(property, position));
    }

    function switchValue(entry) {
        if (filter.get(entry.property) === '')
            return entry.initial;
        return Morvinta.switchFromFrei0r(filter.getDouble(entry.property));
    }

    function setControls() {
        var position = getPosition();
        blockUpdate = true;
        for (var i = 0; i < sliderControls.length; i++) {
            sliderControls[i].value = shownValue(i, position);
            keyframeButtons[i].checked = filter.animateIn <= 0 && filter.animateOut <= 0 && filter.keyframeCount(Morvinta.sliders[i].property) > 0;
        }
        showEdgesCheckBox.checked = switchValue(Morvinta.showEdges);
        linkCheckBox.checked = switchValue(Morvinta.linkThresholds);
        blockUpdate = false;
        enableControls(isSimpleKeyframesActive());
    }

    function enableControls(enabled) {
        for (var i = 0; i < sliderControls.length; i++)
            sliderControls[i].enabled = enabled;
    }

    // The user moved slider `index`. While the thresholds are linked, the
    // other one follows here in the panel, so that both show what the
    // plug-in will use.
    function sliderChanged(index) {
        if (blockUpdate)
            return;
        var control = sliderControls[index];
        updateFilter(Morvinta.sliders[index].property, Morvinta.toFrei0r(index, control.value), keyframeButtons[index], getPosition());
        if (linkCheckBox.checked && (index === Morvinta.thresholdA || index === Morvinta.thresholdB)) {
            var other = sliderControls[index === Morvinta.thresholdA ? Morvinta.thresholdB : Morvinta.thresholdA];
            if (Math.round(other.value) !== Math.round(control.value))
                other.value = Math.round(control.value);
        }
    }

    function keyframesToggled(index) {
        enableControls(true);
        toggleKeyframes(keyframeButtons[index].checked, Morvinta.sliders[index].property, Morvinta.toFrei0r(index, sliderControls[index].value));
    }

    function updateSimpleKeyframes() {
        setControls();
        for (var i = 0; i < sliderControls.length; i++)
            updateFilter(Morvinta.sliders[i].property, Morvinta.toFrei0r(i, sliderControls[i].value), keyframeButtons[i], null);
    }

    // shown: whole numbers by slider index.
    function setSliders(shown) {
        for (var i = 0; i < Morvinta.sliders.length; i++)
            filter.set(Morvinta.sliders[i].property, Morvinta.toFrei0r(i, shown[i]));
    }

    function setDefaults() {
        setSliders(Morvinta.sliders.map(function (slider) {
            return slider.initial;
        }));
        filter.set(Morvinta.showEdges.property, Morvinta.switchToFrei0r(Morvinta.showEdges.initial));
        filter.set(Morvinta.linkThresholds.property, Morvinta.switchToFrei0r(Morvinta.linkThresholds.initial));
    }

    keyframableParameters: allProperties.slice(0, Morvinta.sliders.length)
    // Animating in or out starts and ends with the strength at 0 (the
    // picture as it is) and one pass.
    startValues: [initialValue(0), initialValue(1), initialValue(2), 0, 0]
    middleValues: [initialValue(0), initialValue(1), initialValue(2), initialValue(3), initialValue(4)]
    endValues: [initialValue(0), initialValue(1), initialValue(2), 0, 0]
    width: 350
    height: 250
    Component.onCompleted: {
        sliderControls = [thresholdASlider, thresholdBSlider, angleMaskSlider, strengthSlider, passesSlider];
        keyframeButtons = [thresholdAKeyframes, thresholdBKeyframes, angleMaskKeyframes, strengthKeyframes, passesKeyframes];
        if (filter.isNew) {
            // The library's presets, as the tool's --preset gives them. Each
            // holds the five sliders only, so that choosing one keeps the
            // switches as they are, as everywhere else. Then Shotcut's own
            // default entry: every setting at the plug-in's default.
            var sliderProperties = allProperties.slice(0, Morvinta.sliders.length);
            for (var i = 0; i < MorvintaPresets.presets.length; i++) {
                setSliders(MorvintaPresets.presets[i].values);
                filter.savePreset(sliderProperties, Morvinta.presetTitle(MorvintaPresets.presets[i]));
            }
            setDefaults();
            filter.savePreset(allProperties);
        }
        setControls();
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 8
        columns: 4

        Label {
            text: qsTr('Preset')
            Layout.alignment: Qt.AlignRight
        }

        Shotcut.Preset {
            id: preset

            parameters: allProperties
            Layout.columnSpan: 3
            onBeforePresetLoaded: resetSimpleKeyframes()
            onPresetSelected: {
                setControls();
                initializeSimpleKeyframes();
            }
        }

        Label {
            text: qsTr('Gradient threshold')
            Layout.alignment: Qt.AlignRight

            Shotcut.HoverTip {
                text: qsTr('How steep an edge must be to be smoothed, in units of 16 luma steps: lower takes softer edges too')
            }
        }

        Shotcut.SliderSpinner {
            id: thresholdASlider

            minimumValue: Morvinta.sliders[Morvinta.thresholdA].minimum
            maximumValue: Morvinta.sliders[Morvinta.thresholdA].maximum
            stepSize: 1
            onValueChanged: sliderChanged(Morvinta.thresholdA)
        }

        Shotcut.UndoButton {
            onClicked: thresholdASlider.value = Morvinta.sliders[Morvinta.thresholdA].initial
        }

        Shotcut.KeyframesButton {
            id: thresholdAKeyframes

            onToggled: keyframesToggled(Morvinta.thresholdA)
        }

        Label {
            text: qsTr('Contrast threshold')
            Layout.alignment: Qt.AlignRight

            Shotcut.HoverTip {
                text: qsTr('How much an edge pixel must differ from its neighbours, in units of 16 luma steps')
            }
        }

        Shotcut.SliderSpinner {
            id: thresholdBSlider

            minimumValue: Morvinta.sliders[Morvinta.thresholdB].minimum
            maximumValue: Morvinta.sliders[Morvinta.thresholdB].maximum
            stepSize: 1
            onValueChanged: sliderChanged(Morvinta.thresholdB)
        }

        Shotcut.UndoButton {
            onClicked: thresholdBSlider.value = Morvinta.sliders[Morvinta.thresholdB].initial
        }

        Shotcut.KeyframesButton {
            id: thresholdBKeyframes

            onToggled: keyframesToggled(Morvinta.thresholdB)
        }

        Label {
            text: qsTr('Angle mask')
            Layout.alignment: Qt.AlignRight

            Shotcut.HoverTip {
                text: qsTr('Edges within this many degrees of horizontal or vertical are left alone, so straight lines stay crisp; 0 smooths every direction')
            }
        }

        Shotcut.SliderSpinner {
            id: angleMaskSlider

            minimumValue: Morvinta.sliders[Morvinta.angleMask].minimum
            maximumValue: Morvinta.sliders[Morvinta.angleMask].maximum
            stepSize: 1
            suffix: ' °'
            onValueChanged: sliderChanged(Morvinta.angleMask)
        }

        Shotcut.UndoButton {
            onClicked: angleMaskSlider.value = Morvinta.sliders[Morvinta.angleMask].initial
        }

        Shotcut.KeyframesButton {
            id: angleMaskKeyframes

            onToggled: keyframesToggled(Morvinta.angleMask)
        }

        Label {
            text: qsTr('Strength')
            Layout.alignment: Qt.AlignRight

            Shotcut.HoverTip {
                text: qsTr('Weight of the four neighbours in the blend, out of 256')
            }
        }

        Shotcut.SliderSpinner {
            id: strengthSlider

            minimumValue: Morvinta.sliders[Morvinta.strength].minimum
            maximumValue: Morvinta.sliders[Morvinta.strength].maximum
            stepSize: 1
            onValueChanged: sliderChanged(Morvinta.strength)
        }

        Shotcut.UndoButton {
            onClicked: strengthSlider.value = Morvinta.sliders[Morvinta.strength].initial
        }

        Shotcut.KeyframesButton {
            id: strengthKeyframes

            onToggled: keyframesToggled(Morvinta.strength)
        }

        Label {
            text: qsTr('Passes')
            Layout.alignment: Qt.AlignRight

            Shotcut.HoverTip {
                text: qsTr('Smoothing passes per frame: each one smooths the edges further')
            }
        }

        Shotcut.SliderSpinner {
            id: passesSlider

            minimumValue: Morvinta.sliders[Morvinta.passes].minimum
            maximumValue: Morvinta.sliders[Morvinta.passes].maximum
            stepSize: 1
            onValueChanged: sliderChanged(Morvinta.passes)
        }

        Shotcut.UndoButton {
            onClicked: passesSlider.value = Morvinta.sliders[Morvinta.passes].initial
        }

        Shotcut.KeyframesButton {
            id: passesKeyframes

            onToggled: keyframesToggled(Morvinta.passes)
        }

        Item {
            width: 1
        }

        CheckBox {
            id: showEdgesCheckBox

            text: qsTr('Show edges')
            onCheckedChanged: {
                if (!blockUpdate)
                    filter.set(Morvinta.showEdges.property, Morvinta.switchToFrei0r(checked));
            }

            Shotcut.HoverTip {
                text: qsTr('Shows the pixels the edge test selects, in white, instead of the smoothed picture')
            }
        }

        Shotcut.UndoButton {
            onClicked: showEdgesCheckBox.checked = Morvinta.showEdges.initial
        }

        Item {
            width: 1
        }

        Item {
            width: 1
        }

        CheckBox {
            id: linkCheckBox

            text: qsTr('Link thresholds')
            onCheckedChanged: {
                if (!blockUpdate)
                    filter.set(Morvinta.linkThresholds.property, Morvinta.switchToFrei0r(checked));
            }

            Shotcut.HoverTip {
                text: qsTr('While on, changing one threshold sets the other to the same value; turn it off to set the two apart')
            }
        }

        Shotcut.UndoButton {
            onClicked: linkCheckBox.checked = Morvinta.linkThresholds.initial
        }

        Item {
            width: 1
        }

        Item {
            Layout.fillHeight: true
        }
    }

    Connections {
        function onChanged() {
            setControls();
        }

        function onInChanged() {
            updateSimpleKeyframes();
        }

        function onOutChanged() {
            updateSimpleKeyframes();
        }

        function onAnimateInChanged() {
            updateSimpleKeyframes();
        }

        function onAnimateOutChanged() {
            updateSimpleKeyframes();
        }

        function onPropertyChanged(name) {
            setControls();
        }

        target: filter
    }

    Connections {
        function onPositionChanged() {
            setControls();
        }

        target: producer
    }
}
