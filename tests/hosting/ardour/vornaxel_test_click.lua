ardour {
	["type"]    = "dsp",
	name        = "Vornaxel Test Click",
	category    = "Utility",
	license     = "MIT",
	author      = "Orv Group",
	description = [[One click of half full scale at a fixed transport position, on every channel]]
}

function dsp_ioconfig ()
	return { { audio_in = -1, audio_out = -1 } }
end

function dsp_params ()
	return { { ["type"] = "input", name = "Position", min = 0, max = 10000000, default = 4800, integer = true } }
end

function dsp_run (ins, outs, n_samples)
	local at = CtrlPorts:array ()[1]
	local start = Session:transport_sample ()
	for c = 1, #outs do
		ARDOUR.DSP.memset (outs[c], 0, n_samples)
		if Session:transport_rolling () and at >= start and at < start + n_samples then
			outs[c]:array ()[at - start + 1] = 0.5
		end
	end
end
