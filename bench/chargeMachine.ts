import { availableParallelism, loadavg } from 'node:os';

/** The machine's load as the benchmarks print it beside their figures: it is shared. */
export function chargeMachine(): string {
  const [une, cinq, quinze] = loadavg().map((charge) => charge.toFixed(2));
  return `charge de la machine (1, 5, 15 min) : ${une} ${cinq} ${quinze} pour ${availableParallelism()} cœurs`;
}
