<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs">
<context>
    <name>tovracalc::ContentView</name>
    <message>
        <source>TovraCalc</source>
        <translation>TovraCalc</translation>
    </message>
    <message>
        <source>Real Amount</source>
        <translation>Skutečné množství</translation>
    </message>
    <message>
        <source>About</source>
        <translation>O aplikaci</translation>
    </message>
    <message>
        <source>Enter Amount</source>
        <translation>Zadejte množství</translation>
    </message>
    <message>
        <source>Select Plug</source>
        <translation>Vyberte dodavatele</translation>
    </message>
    <message>
        <source>Zandel Enterprise 2025</source>
        <translation>Zandel Enterprise 2025</translation>
    </message>
    <message>
        <source>Brusk Unlocked!</source>
        <translation>Brusk odemčen!</translation>
    </message>
    <message>
        <source>plug brusk is now available</source>
        <translation>Dodavatel Brusk je nyní k dispozici</translation>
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
        <translation>Kopírovat</translation>
    </message>
</context>
<context>
    <name>tovracalc::WindowControls</name>
    <message>
        <source>Close</source>
        <translation>Zavřít</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimalizovat</translation>
    </message>
</context>
</TS>
