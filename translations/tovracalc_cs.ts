<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs">
<context>
    <name>tovracalc::CommandLine</name>
    <message>
        <source>TovraCalc multiplies an amount by a supplier&apos;s factor and shows the result in grams.</source>
        <extracomment>What --help says the program is. TovraCalc is a name, kept as it is.</extracomment>
        <translation>TovraCalc vynásobí množství koeficientem dodavatele a zobrazí výsledek v gramech.</translation>
    </message>
    <message>
        <source>Uses the Qt platform plugin NAME: wayland or xcb (X11).</source>
        <extracomment>What --help says of -platform, an option of the toolkit. NAME is the placeholder --help shows after it, kept as it is.</extracomment>
        <translation>Použije platformní modul Qt NAME: wayland nebo xcb (X11).</translation>
    </message>
    <message>
        <source>Opens the window on X display DISPLAY.</source>
        <extracomment>What --help says of -display, an option of the toolkit. DISPLAY is the placeholder --help shows after it, kept as it is.</extracomment>
        <translation>Otevře okno na displeji X DISPLAY.</translation>
    </message>
</context>
<context>
    <name>tovracalc::ContentView</name>
    <message>
        <source>TovraCalc</source>
        <extracomment>The program&apos;s name, the window&apos;s heading and the notices&apos; window title: a name, kept as it is.</extracomment>
        <translation>TovraCalc</translation>
    </message>
    <message>
        <source>Real Amount</source>
        <extracomment>Names the box that shows the result, the amount times the supplier&apos;s factor in grams; its caption and its name for screen readers.</extracomment>
        <translation>Skutečné množství</translation>
    </message>
    <message>
        <source>About</source>
        <extracomment>A button&apos;s label: shows a notice from the program&apos;s maker.</extracomment>
        <translation>O aplikaci</translation>
    </message>
    <message>
        <source>Enter Amount</source>
        <extracomment>The caption above the field the amount is typed into.</extracomment>
        <translation>Zadejte množství</translation>
    </message>
    <message>
        <source>Select Plug</source>
        <extracomment>The caption above the list the supplier is picked from. &quot;Plug&quot; means a supplier.</extracomment>
        <translation>Vyberte dodavatele</translation>
    </message>
    <message>
        <source>Zandel Enterprise 2025</source>
        <extracomment>The notice About shows: the maker&apos;s name and a year, kept as they are.</extracomment>
        <translation>Zandel Enterprise 2025</translation>
    </message>
    <message>
        <source>Brusk Unlocked!</source>
        <extracomment>The heading of the notice that a hidden fifth supplier, Brusk, can now be picked. Brusk is a name, kept as it is.</extracomment>
        <translation>Brusk odemčen!</translation>
    </message>
    <message>
        <source>plug brusk is now available</source>
        <extracomment>The same notice&apos;s message: &quot;plug&quot; means a supplier, Brusk is its name.</extracomment>
        <translation>Dodavatel Brusk je nyní k dispozici</translation>
    </message>
    <message>
        <source>OK</source>
        <extracomment>The button that answers a notice.</extracomment>
        <translation>OK</translation>
    </message>
    <message>
        <source>Shown in red: Brusk gives no result. Pick another supplier to calculate.</source>
        <extracomment>A screen reader&apos;s description of the Calculate button while it reads NEŘEŠ on red, after calculating with the supplier Brusk, which gives no amount (the result is the infinity sign). Picking another supplier makes it Calculate again. Brusk is a name, kept as it is.</extracomment>
        <translation>Zobrazeno červeně: Brusk nedává žádný výsledek. Pro výpočet vyberte jiného dodavatele.</translation>
    </message>
    <message>
        <source>The button turned red and reads %1: Brusk gives no result. Pick another supplier to calculate.</source>
        <extracomment>What a screen reader says after the result (the infinity sign) as Calculate turns red and its label becomes %1, NEŘEŠ, after calculating with the supplier Brusk. Brusk is a name, kept as it is.</extracomment>
        <translation>Tlačítko zčervenalo a nese nápis %1: Brusk nedává žádný výsledek. Pro výpočet vyberte jiného dodavatele.</translation>
    </message>
    <message>
        <source>The button turned red: Brusk gives no result. Pick another supplier to calculate.</source>
        <extracomment>What a screen reader says after the result (the infinity sign) as Calculate turns red, after calculating with the supplier Brusk; the screen reader says the button&apos;s new label itself. Brusk is a name, kept as it is.</extracomment>
        <translation>Tlačítko zčervenalo: Brusk nedává žádný výsledek. Pro výpočet vyberte jiného dodavatele.</translation>
    </message>
</context>
<context>
    <name>tovracalc::ResultBox</name>
    <message>
        <source>Copy</source>
        <extracomment>The result box&apos;s right-click menu: puts the result on the clipboard.</extracomment>
        <translation>Kopírovat</translation>
    </message>
    <message>
        <source>empty</source>
        <extracomment>What a screen reader says of the result box before the first result.</extracomment>
        <translation>prázdné</translation>
    </message>
    <message>
        <source>Copied to clipboard</source>
        <extracomment>What a screen reader says once Copy or Ctrl+C has put the result on the clipboard.</extracomment>
        <translation>Zkopírováno do schránky</translation>
    </message>
</context>
<context>
    <name>tovracalc::WindowControls</name>
    <message>
        <source>Close</source>
        <extracomment>The name and tooltip of the window&apos;s own close control: closes this calculator window.</extracomment>
        <translation>Zavřít</translation>
    </message>
    <message>
        <source>Minimize</source>
        <extracomment>The name and tooltip of the window&apos;s own minimise control.</extracomment>
        <translation>Minimalizovat</translation>
    </message>
</context>
</TS>
