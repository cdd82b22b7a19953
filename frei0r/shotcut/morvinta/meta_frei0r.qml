// Shotcut's entry for the frei0r plug-in morvinta.so: its name in the list of
// video filters, the UI file and what the keyframes panel may animate. The
// properties are the plug-in's parameters by index, in frei0r's 0-to-1 units.
import QtQuick 2.0
import org.shotcut.qml 1.0

Metadata {
    type: Metadata.Filter
    name: qsTr('Smooth Jagged Edges (Morvinta)')
    keywords: qsTr('anti-alias antialias aliasing jaggies stair steps line art cartoon sprite pixel smooth edges', 'search keywords for the Morvinta video filter') + ' morvinta smooth jagged edges'
    objectName: 'morvinta'
    mlt_service: 'frei0r.morvinta'
    qml: 'ui_frei0r.qml'
    icon: 'icon.png'

    keyframes {
        allowAnimateIn: true
        allowAnimateOut: true
        simpleProperties: ['0', '1', '2', '3', '4']
        parameters: [
            Parameter {
                name: qsTr('Gradient threshold')
                property: '0'
                isCurve: true
                minimum: 0
                maximum: 1
            },
            Parameter {
                name: qsTr('Contrast threshold')
                property: '1'
                isCurve: true
                minimum: 0
                maximum: 1
            },
            Parameter {
                name: qsTr('Angle mask')
                property: '2'
                isCurve: true
                minimum: 0
                maximum: 1
            },
            Parameter {
                name: qsTr('Strength')
                property: '3'
                isCurve: true
                minimum: 0
                maximum: 1
            },
            Parameter {
                name: qsTr('Passes')
                property: '4'
                isCurve: false
                minimum: 0
                maximum: 1
            }
        ]
    }
}
