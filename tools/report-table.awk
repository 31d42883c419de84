# Kestrion's reports as a CSV table: for each report, the five typed values
# as stored and the two shares, as the report prints them, one row a
# report, in order. Reads the reports on standard input (or the files
# named) and keeps one report's values at a time, so it streams.
# usage: kestrion < pairs.txt | awk -f tools/report-table.awk > table.csv
# With -v header=0 it leaves out the header line, for pieces of one table.
BEGIN {
    OFS = ","
    if (header != "0")
        print "star1_radius,star2_radius,star1_temperature,star2_temperature,wavelength,star1_share,star2_share"
}
$0 == "Radius" { group = "radius" }
$0 == "Temperture" { group = "temperature" }
$0 == "Luminosity" { group = "share" }
# "    star1=0.585000": the star's number is the ninth byte, its value from the eleventh.
/^    star[12]=/ { value[group, substr($0, 9, 1)] = substr($0, 11) }
/^WaveLength / {
    print value["radius", 1], value["radius", 2], value["temperature", 1], value["temperature", 2], $2,
        value["share", 1], value["share", 2]
}
