# Reads the --label-boxes log of a windowed run (a line per label out in the world and frame: frame, root
# object, label object, x0 y0 x1 y1 on screen, world x y z) and checks that the labels of two gates standing
# side by side (their value labels at the same height and depth but in other lanes, under different roots) never
# overlap on screen. Gates one behind the other in one lane are no pair: a knock-back can push one into the next.
# Prints what it checked; exits 1 naming the first overlap, or 2 when no such pair was ever on screen.
function check_frame(   i, j, ri, rj) {
  for (i = 1; i <= n; i++)
    for (j = i + 1; j <= n; j++) {
      ri = root[i]; rj = root[j]
      if (ri == rj || !(ri in valueY) || !(rj in valueY)) continue
      if (abs(valueY[ri] - valueY[rj]) > 0.01 || abs(valueZ[ri] - valueZ[rj]) > 0.5) continue
      if (abs(valueX[ri] - valueX[rj]) < 1) continue
      pairs++
      if (frame_pairs == 0) frames++
      frame_pairs++
      if (x0[i] < x1[j] && x0[j] < x1[i] && y0[i] < y1[j] && y0[j] < y1[i]) {
        printf "overlap in frame %s: %s %s [%s,%s]-[%s,%s] and %s %s [%s,%s]-[%s,%s]\n", frame, ri, name[i],
               x0[i], y0[i], x1[i], y1[i], rj, name[j], x0[j], y0[j], x1[j], y1[j]
        bad = 1
        exit 1
      }
      h = y1[i] - y0[i]
      if (h > tallest) tallest = h
    }
}
function reset() { n = 0; frame_pairs = 0; delete valueX; delete valueY; delete valueZ }
function abs(v) { return v < 0 ? -v : v }
BEGIN { frame = ""; reset() }
{
  if ($1 != frame) { if (frame != "") check_frame(); reset(); frame = $1 }
  n++
  root[n] = $2; name[n] = $3; x0[n] = $4; y0[n] = $5; x1[n] = $6; y1[n] = $7
  if ($3 == "DoorText") { valueX[$2] = $8; valueY[$2] = $9; valueZ[$2] = $10 }
}
END {
  if (bad) exit 1
  if (frame != "") check_frame()
  if (bad) exit 1
  if (pairs == 0) { print "no two gates side by side were ever on screen"; exit 2 }
  printf "%d pairs of labels of gates side by side in %d frames, none overlapping; tallest %.0f px\n", pairs, frames, tallest
}
