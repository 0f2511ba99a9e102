// The oldest browsers a collaborator's phone may open the page with: Safari 14
// (iOS 14) and Chrome / Android WebView 87. The build lowers its syntax to them
// and the compatibility check refuses what they lack.
export const navigateursCibles = { safari: 14, chrome: 87 } as const;

export type Navigateur = keyof typeof navigateursCibles;

/** The build target handed to Vite (esbuild), from the table above. */
export const cibleConstruction = ['es2020', `safari${navigateursCibles.safari}`, `chrome${navigateursCibles.chrome}`];
