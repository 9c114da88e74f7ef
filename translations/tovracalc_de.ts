<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>tovracalc::ContentView</name>
    <message>
        <source>TovraCalc</source>
        <translation>TovraCalc</translation>
    </message>
    <message>
        <source>Real Amount</source>
        <translation>Tatsächliche Menge</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Enter Amount</source>
        <translation>Menge eingeben</translation>
    </message>
    <message>
        <source>Select Plug</source>
        <translation>Lieferant wählen</translation>
    </message>
    <message>
        <source>Zandel Enterprise 2025</source>
        <translation>Zandel Enterprise 2025</translation>
    </message>
    <message>
        <source>Brusk Unlocked!</source>
        <translation>Brusk freigeschaltet!</translation>
    </message>
    <message>
        <source>plug brusk is now available</source>
        <translation>Lieferant Brusk ist jetzt verfügbar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>tovracalc::ResultBox</name>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
</context>
<context>
    <name>tovracalc::WindowControls</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
</context>
</TS>
