# Puts right what JUCE 7.0.5's LV2 wrapper writes wrongly into an LV2 description.
#
# Scale points: each choice's scale point is written at its normalised value (0 to 1) while the
# control's minimum, maximum and default are the choice numbers (0 to count - 1), so a host
# labelled the values wrongly and sent the wrong choice when one was picked by name. Every scale
# point value v of a parameter becomes minimum + v * (maximum - minimum), rounded to a whole
# number where both ends are whole, as choices are.
#
# The author's e-mail address is written as a bare <name@host>, which LV2 tools resolve as a file
# relative to the bundle; it becomes <mailto:name@host>.
#
# The plug-in is described only as an lv2:Plugin, so hosts file it under a bare "Plugin"; it is
# a gate, and says so (lv2:GatePlugin).
# Usage: awk -v out=FIXED -f lv2-description.awk dsp.ttl
function isWhole(x) { return x == int(x) }

/^[^ \t]/ { minimum = 0; maximum = 1 }            # a new subject starts
/^\tlv2:minimum / { minimum = $2 + 0 }
/^\tlv2:maximum / { maximum = $2 + 0 }
/^\t\trdf:value / {
    value = minimum + ($2 + 0) * (maximum - minimum)
    if (isWhole(minimum) && isWhole(maximum))
        value = value < 0 ? -int(-value + 0.5) : int(value + 0.5)
    sub(/rdf:value [^ \t;]+/, sprintf("rdf:value %.9g", value))
}
/^\ta lv2:Plugin ;/ { sub(/lv2:Plugin/, "lv2:Plugin , lv2:GatePlugin") }
/^\t\tfoaf:mbox <[^:>]*>/ { sub(/foaf:mbox </, "foaf:mbox <mailto:") }
{ print > out }
