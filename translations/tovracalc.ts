<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>tovracalc::ContentView</name>
    <message>
        <source>TovraCalc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Real Amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter Amount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Plug</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zandel Enterprise 2025</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Brusk Unlocked!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>plug brusk is now available</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tovracalc::ResultBox</name>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>tovracalc::WindowControls</name>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
