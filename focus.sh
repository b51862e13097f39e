#!/bin/bash
# focus.sh TAG ITER PAR BIN FILTER
tag=$1; n=$2; par=$3; bin=$4; filter=$5
run() { local i=$1; if ! $bin --gtest_filter="$filter" > /tmp/ci-runs/$tag.$i.log 2>&1; then echo "fail $i: $(grep -E '^\[  FAILED' /tmp/ci-runs/$tag.$i.log | head -3 | tr '\n' ' ')" >> /tmp/ci-runs/$tag.summary; else rm -f /tmp/ci-runs/$tag.$i.log; fi; }
for ((i=1;i<=n;i+=par)); do for ((k=0;k<par;k++)); do run $((i+k)) & done; wait; done
echo "$tag done $n" >> /tmp/ci-runs/$tag.summary
